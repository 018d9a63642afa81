#include "remittance/BackupRemessa.h"

#include "db/Conexao.h"
#include "db/DbError.h"
#include "db/ServicoBanco.h"
#include "shell/PastaPrograma.h"

#include <QDir>

namespace remessa {

QString NomeBackupAutomatico(const QDateTime& agora)
{
    return QStringLiteral("ORVA01_") + agora.toString(QStringLiteral("MMddyyyy_HHmmss"))
           + QStringLiteral(".gbk");
}

QString BackupAutomatico(db::Conexao& conexao, const QDateTime& agora)
{
    const QString pasta = QDir(pastaPrograma()).filePath(QStringLiteral("Backups"));
    if (!QDir().mkpath(pasta))
        throw db::DbError(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    const QString arquivo = QDir(pasta).filePath(NomeBackupAutomatico(agora));
    const db::ParametrosConexao parametros = conexao.parametros();
    const QString database = parametros.valor(QStringLiteral("Database")).trimmed();
    conexao.fecha();
    try {
        db::BackupBanco(database, QDir::toNativeSeparators(arquivo),
                        {parametros.usuarioServicos(), parametros.senhaServicos()});
    } catch (...) {
        conexao.garanteAberta(); // the program goes on with its connection
        throw;
    }
    conexao.garanteAberta();
    return QDir::toNativeSeparators(arquivo);
}

QString MensagemBackup(const QString& arquivo)
{
    return QStringLiteral("Foi gerado um Backup da base no local e nome abaixo \r") + arquivo;
}

} // namespace remessa
