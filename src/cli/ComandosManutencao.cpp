/*
 * Implements backup, restaura and remove-competencia. Backup and restore read the connection
 * parameters from ORVA.INI when it exists, else the defaults, and pass the database name, the
 * backup file and a sink for the service's log lines to the maintenance routines. Removal instead
 * opens the database through the data module and runs on its connection. A missing database name
 * is a failure (1) for backup but a usage error (2) for restore, where --banco could have supplied
 * it.
 */
#include "cli/Comandos.h"
#include "cli/ConsoleCli.h"
#include "db/DataModule1.h"
#include "db/ParametrosConexao.h"
#include "maintenance/BackupRestauracao.h"
#include "maintenance/RemocaoCompetencia.h"
#include "remittance/BackupRemessa.h"
#include "base/PastaPrograma.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include <unistd.h>

namespace {

// Nothing is created here: the callers check the Database parameter themselves before using it.
db::ParametrosConexao parametrosPrograma()
{
    const QString ini = arquivoPrograma(QStringLiteral("ORVA.INI"));
    return QFileInfo::exists(ini) ? db::ParametrosConexao::carrega(ini)
                                  : db::ParametrosConexao::padrao();
}

// The service's log goes line by line to standard output, for whoever keeps it. Only when
// both outputs are the terminal itself does each line pass in turn on the progress line
// instead of scrolling hundreds of lines by.
db::SaidaServico linhasDoServico(ConsoleCli& user, const QString& titulo)
{
    user.progressCaption(titulo);
    // Both checks are needed: when stdout is redirected to a file or pipe, every line is written
    // out even if the command runs from a terminal.
    const bool naTela = user.terminal() && isatty(fileno(stdout));
    // The sink captures user by reference, so it must not be called after the ConsoleCli passed in
    // is gone.
    return [&user, naTela](const QString& linha) {
        if (naTela) {
            user.etapa(linha);
            return;
        }
        // Flushing each line lets whoever reads a pipe or log see the service's progress as it
        // happens rather than when the buffer fills.
        std::fprintf(stdout, "%s\n", linha.toLocal8Bit().constData());
        std::fflush(stdout);
    };
}

} // namespace

int backup(const QStringList& args, ConsoleCli& user)
{
    QCommandLineParser parser;
    const QCommandLineOption opcaoDestino(
        QStringLiteral("destino"),
        QStringLiteral("Pasta do backup (padrão: Backups na pasta do programa)."),
        QStringLiteral("PASTA"));
    parser.addOption(opcaoDestino);
    if (const auto fim = analisaOpcoes(parser, args, *comandoPorNome(QStringLiteral("backup"))))
        return *fim;
    const db::ParametrosConexao parametros = parametrosPrograma();
    // Trimmed, so a Database value holding only spaces counts as not configured.
    const QString database = parametros.valor(QStringLiteral("Database")).trimmed();
    if (database.isEmpty()) {
        user.error(QStringLiteral("O banco de dados não está configurado: falta ORVA.INI ou o "
                                  "parâmetro Database na pasta ")
                   + pastaPrograma());
        return SaidaFalha;
    }
    QString pasta;
    if (parser.isSet(opcaoDestino)) {
        // A given --destino is made absolute but not created; only the default Backups folder is
        // made here.
        pasta = QFileInfo(parser.value(opcaoDestino)).absoluteFilePath();
    } else {
        pasta = QDir(pastaPrograma()).filePath(QStringLiteral("Backups"));
        QDir().mkpath(pasta); // a folder that cannot be made is reported by the backup
    }
    // The backup file's name comes from the current date and time, through the same naming as the
    // automatic backups.
    const QString arquivo =
        QDir(pasta).filePath(remittance::NomeBackupAutomatico(QDateTime::currentDateTime()));
    // The service gets the parameters' service user and password, not User_Name and Password.
    if (!maintenance::ExecutaBackup(user, database, arquivo,
                                    {parametros.usuarioServicos(), parametros.senhaServicos()},
                                    linhasDoServico(user, QStringLiteral("Backup"))))
        return SaidaFalha;
    // On success the full backup path is printed with the platform's separators.
    user.information(QDir::toNativeSeparators(arquivo));
    return SaidaSucesso;
}

int restaura(const QStringList& args, ConsoleCli& user)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("ARQUIVO.gbk"),
                                 QStringLiteral("Arquivo de backup a restaurar."));
    const QCommandLineOption opcaoBanco(
        QStringLiteral("banco"),
        QStringLiteral("Banco a criar ou substituir (padrão: o de ORVA.INI)."),
        QStringLiteral("ARQUIVO.FDB"));
    parser.addOption(opcaoBanco);
    if (const auto fim =
            analisaOpcoes(parser, args, *comandoPorNome(QStringLiteral("restaura")), 1, 1))
        return *fim;
    const db::ParametrosConexao parametros = parametrosPrograma();
    const QString configurado = parametros.valor(QStringLiteral("Database")).trimmed();
    QString database = configurado;
    // A local --banco path is made absolute against the current directory; any other name is
    // passed as written. NomeParaServico also receives the configured name from ORVA.INI.
    if (parser.isSet(opcaoBanco)) {
        const QString banco = parser.value(opcaoBanco);
        database = maintenance::NomeParaServico(
            db::Conexao::ehLocal(banco) ? QFileInfo(banco).absoluteFilePath() : banco, configurado);
    }
    // Either source may leave this empty: no --banco and no Database in ORVA.INI.
    if (database.isEmpty()) {
        user.error(QStringLiteral("Informe o banco a restaurar (--banco): ORVA.INI não indica "
                                  "nenhum na pasta ")
                   + pastaPrograma());
        return SaidaUso;
    }
    const QString arquivo = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    // The restore receives the whole parameter set, while backup takes only the service
    // credentials.
    return maintenance::ExecutaRestauracao(user, arquivo, database, parametros, nullptr,
                                           linhasDoServico(user, QStringLiteral("Restauração")))
               ? SaidaSucesso
               : SaidaFalha;
}

int removeCompetencia(const QStringList& args, ConsoleCli& user)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("MMAAAA"), QStringLiteral("Competência."));
    if (const auto fim = analisaOpcoes(parser, args,
                                       *comandoPorNome(QStringLiteral("remove-competencia")), 1, 1))
        return *fim;
    // Trimmed before validation, so " 052013 " is accepted as 052013.
    const QString competencia = parser.positionalArguments().first().trimmed();
    if (!maintenance::CompetenciaValida(competencia)) {
        // This usage message goes straight to stderr, not through the port.
        std::fprintf(stderr, "Competência Inválida: informe MMAAAA, por exemplo 052013.\n");
        return SaidaUso;
    }
    TDataModule1 dados;
    if (!dados.DataModuleCreate(user))
        return SaidaFalha;
    // Only ResultadoRemocao::Removida counts as success; every other result gives status 1.
    return maintenance::ExecutaRemocao(user, dados.SQLConn, competencia)
                   == maintenance::ResultadoRemocao::Removida
               ? SaidaSucesso
               : SaidaFalha;
}
