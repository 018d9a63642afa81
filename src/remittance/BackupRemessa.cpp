/*
 * Writes a full database backup into a private Backups folder under the program folder and reopens
 * the caller's connection afterwards. The file is named from a timestamp and first created as a
 * GravacaoSegura, whose temporary path the server's backup service fills by name. It takes its
 * final name only through conclui(). The connection is closed just before the service runs and
 * reopened on every path after it. Errors from the folder, the file or the service reach the
 * caller as db::DbError.
 */
#include "remittance/BackupRemessa.h"

#include "db/Conexao.h"
#include "db/DbError.h"
#include "db/ServicoBanco.h"
#include "base/GravacaoSegura.h"
#include "base/PastaPrograma.h"
#include "base/PontoInterrupcao.h"

#include <QDir>

#include <optional>
#include <stdexcept>

namespace remittance {

QString NomeBackupAutomatico(const QDateTime& agora)
{
    // The pattern is month, day, four-digit year, then 24-hour hours, minutes and seconds, so two
    // backups within the same second get the same name.
    return QStringLiteral("ORVA01_") + agora.toString(QStringLiteral("MMddyyyy_HHmmss"))
           + QStringLiteral(".gbk");
}

QString BackupAutomatico(db::Conexao& conexao, const QDateTime& agora)
{
    const QString pasta = QDir(pastaPrograma()).filePath(QStringLiteral("Backups"));
    const QString arquivo = QDir(pasta).filePath(NomeBackupAutomatico(agora));
    // The whole database: readable by its owner only, and never found truncated under its
    // name (gbak could not restore it).
    std::optional<GravacaoSegura> gravacao;
    try {
        criaPastaPrivada(pasta);
        gravacao.emplace(arquivo);
    } catch (const std::runtime_error& e) {
        // Folder or file creation failed while the connection was still open: only the exception
        // type is converted, and there is nothing to reopen.
        throw db::DbError(QString::fromStdString(e.what()));
    }
    gravacao->arquivo().close(); // the backup service writes it by name
    const db::ParametrosConexao parametros = conexao.parametros();
    const QString database = parametros.valor(QStringLiteral("Database")).trimmed();
    // From here on every exit path calls garanteAberta(), so the caller never gets back a closed
    // connection.
    conexao.fecha();
    try {
        db::BackupBanco(database, QDir::toNativeSeparators(gravacao->caminhoTemporario()),
                        {parametros.usuarioServicos(), parametros.senhaServicos()},
                        [](const QString&) { pontoInterrupcao("backup-gravando"); });
        // Runs only after BackupBanco returns, so a failed backup never takes the final name.
        gravacao->conclui();
    } catch (const db::DbError&) {
        conexao.garanteAberta(); // the program goes on with its connection
        throw;
    } catch (const std::runtime_error& e) {
        conexao.garanteAberta();
        // Other runtime errors from the backup or from conclui() reopen the connection and reach
        // the caller as db::DbError, like the service's own errors.
        throw db::DbError(QString::fromStdString(e.what()));
    }
    conexao.garanteAberta();
    // Returns the final name, not the temporary path the service wrote to.
    return QDir::toNativeSeparators(arquivo);
}

QString MensagemBackup(const QString& arquivo)
{
    return QStringLiteral("Foi gerado um Backup da base no local e nome abaixo \r") + arquivo;
}

} // namespace remittance
