/*
 * Implements the atualiza-* commands, which replace reference tables from files. Each is a single
 * call to the shared atualiza helper, with its command name, argument label, help text, whether
 * the argument is a folder or a file, and the refdata routine to run. Around that routine the
 * helper installs SIGINT and SIGTERM handlers that only set a shared flag, which the routine
 * receives by pointer, and afterwards it restores the handlers that were there before.
 */
#include "cli/Comandos.h"
#include "cli/ConsoleCli.h"
#include "db/DataModule1.h"
#include "refdata/AtualizaTabelas.h"

#include <QFileInfo>

#include <csignal>

namespace {

// One flag for the whole process; atualiza resets it at the start of each run, so a cancellation
// from an earlier run does not carry over.
refdata::Cancelamento g_cancelar{false};

// Only stores into the flag; deciding when to stop and rolling back is left to the update routine.
extern "C" void pedeCancelamento(int)
{
    g_cancelar.store(true);
}

using Atualizacao = refdata::ResultadoAtualizacao (*)(db::Conexao&, UserInteraction&,
                                                      const QString&, const refdata::Cancelamento*);

// Parses the one path, opens the database and runs the update; Ctrl+C or a termination
// signal stops it and rolls it back. 0 only when the tables were replaced.
int atualiza(const QStringList& args, ConsoleCli& user, const char* nome, const char* argumento,
             const char* descricao, bool pasta, Atualizacao atualizacao)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QLatin1String(argumento), QString::fromUtf8(descricao));
    if (const auto fim = analisaOpcoes(parser, args, *comandoPorNome(QLatin1String(nome)), 1, 1))
        return *fim;
    const QFileInfo caminho(parser.positionalArguments().first());
    // The path is checked before the database is opened (a folder for procedures, a file for the
    // rest), so on this failure nothing has been touched.
    if (pasta ? !caminho.isDir() : !caminho.isFile()) {
        user.error((pasta ? QStringLiteral("Pasta não encontrada: ")
                          : QStringLiteral("Arquivo não encontrado: "))
                   + caminho.filePath() + QStringLiteral("\rNenhuma tabela foi alterada."));
        return SaidaFalha;
    }
    TDataModule1 dados;
    if (!dados.DataModuleCreate(user))
        return SaidaFalha;

    // The reset comes after the database is open and just before the handlers go in.
    g_cancelar = false;
    // The handlers cover only the update itself: a Ctrl+C while parsing or opening the database
    // ends the process the usual way.
    const auto antesInt = std::signal(SIGINT, pedeCancelamento);
    const auto antesTerm = std::signal(SIGTERM, pedeCancelamento);
    // The progress line on a terminal is the command port's, as for every long run.
    const refdata::ResultadoAtualizacao r =
        atualizacao(dados.SQLConn, user, caminho.absoluteFilePath(), &g_cancelar);
    // The previous handlers come back right after the routine returns, whatever its result.
    std::signal(SIGINT, antesInt);
    std::signal(SIGTERM, antesTerm);
    // A cancelled or failed update gives 1, and the per-table report is printed only for a
    // finished one.
    if (!r.atualizado)
        return SaidaFalha;
    // One line per table: a table with 120 rows written prints "<tabela>: 120 linhas gravadas".
    for (const auto& [tabela, linhas] : r.gravadas)
        user.information(QStringLiteral("%1: %2 linhas gravadas").arg(tabela).arg(linhas));
    return SaidaSucesso;
}

} // namespace

// Procedures are the one update that reads a folder (pasta true), taking the five files named in
// the help together.
int atualizaProcedimentos(const QStringList& args, ConsoleCli& user)
{
    return atualiza(args, user, "atualiza-procedimentos", "PASTA",
                    "Pasta com os arquivos tb_procedimento.txt, tb_procedimento_nrps.txt, "
                    "rl_procedimento_registro.txt, rl_procedimento_modalidade.txt e "
                    "rl_procedimento_cid.txt.",
                    true, refdata::AtualizaProcedimentos);
}

int atualizaOperadoras(const QStringList& args, ConsoleCli& user)
{
    return atualiza(args, user, "atualiza-operadoras", "ARQUIVO",
                    "Arquivo de operadoras (posições fixas).", false, refdata::AtualizaOperadoras);
}

int atualizaCid(const QStringList& args, ConsoleCli& user)
{
    return atualiza(args, user, "atualiza-cid", "ARQUIVO", "Arquivo da CID-10 (tb_cid.txt).", false,
                    refdata::AtualizaCid);
}

int atualizaMotivos(const QStringList& args, ConsoleCli& user)
{
    return atualiza(args, user, "atualiza-motivos", "ARQUIVO",
                    "Arquivo de motivos da alta/permanência (posições fixas).", false,
                    refdata::AtualizaMotivosAlta);
}

int atualizaMunicipios(const QStringList& args, ConsoleCli& user)
{
    return atualiza(args, user, "atualiza-municipios", "ARQUIVO",
                    "Arquivo de municípios: um cabeçalho e linhas código;nome;UF.", false,
                    refdata::AtualizaMunicipios);
}

int atualizaAdesao(const QStringList& args, ConsoleCli& user)
{
    return atualiza(args, user, "atualiza-adesao", "ARQUIVO", "O arquivo TERMOSADESAOTREG.TXT.",
                    false, refdata::AtualizaAdesao);
}
