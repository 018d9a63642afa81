/*
 * Entry point of the command-line tool and its table of commands. main picks the command by the
 * first argument, installs the signal handlers and runs the command inside guard with one
 * ConsoleCli. Each command then calls analisaOpcoes, which parses the rest of the arguments,
 * answers --help and enforces how many positional arguments are allowed. The result is
 * SaidaSucesso, SaidaFalha or SaidaUso, and a success becomes SaidaFalha when the console saw any
 * error message during the run.
 */
#include "cli/Comandos.h"
#include "cli/ConsoleCli.h"
#include "shell/Corrida.h"
#include "base/Guard.h"
#include "shell/Sinais.h"

#include <QGuiApplication>

#include <cstdio>
#include <iterator>

namespace {

// The commands in the order of the help. Each parses its own options and answers --help.
const Comando comandos[] = {
    {"cria-banco", "[CAMINHO]",
     "Cria o banco de dados e o atualiza. Sem CAMINHO, cria o banco padrão ORVA01.FDB na pasta\n"
     "do programa e grava ORVA.INI apontando para ele. Com CAMINHO, cria o banco nesse arquivo\n"
     "(usuário e senha de ORVA.INI, ou os padrões).",
     criaBanco},
    {"exporta-remessa", "--competencia MMAAAA [--saida PASTA] [--erros ARQUIVO]",
     "Gera o arquivo de remessa da competência (TREG + AAAA + MM + \".RVA\"), o arquivo\n"
     "compactado e, quando houver agravos, o arquivo AGR na PASTA (padrão: a pasta atual);\n"
     "grava a estatística e o protocolo e faz o backup do banco. Com --erros, a listagem de\n"
     "erros vai para ARQUIVO. Código 0 só quando o arquivo de remessa foi gravado.",
     exportaRemessa},
    {"importa-remessa", "ARQUIVO [--erros ARQUIVO]",
     "Importa um arquivo de remessa (TREG + AAAA + MM + \".RVA\") numa única transação: com\n"
     "qualquer linha inválida nada é gravado. Grava a estatística e o protocolo. Com --erros, a\n"
     "listagem de erros vai para ARQUIVO. Código 0 só quando o arquivo foi importado.",
     importaRemessa},
    {"valida-remessa", "--competencia MMAAAA [--erros ARQUIVO]",
     "Confere a competência como a geração do arquivo de remessa: os mesmos atendimentos, as\n"
     "mesmas verificações e a mesma listagem de erros, sem gravar nada (nem arquivo, nem\n"
     "estatística, protocolo ou backup). Com --erros, a listagem de erros vai para ARQUIVO.\n"
     "Código 0 só quando a competência seria aceita.",
     validaRemessa},
    {"backup", "[--destino PASTA]",
     "Faz o backup do banco de ORVA.INI pelo serviço de backup do Firebird. O arquivo vai para\n"
     "PASTA (padrão: a pasta Backups do programa) com o nome ORVA01_mmddaaaa_hhmmss.gbk,\n"
     "legível só pelo dono. O log do serviço sai na saída padrão (num terminal, na linha de\n"
     "progresso).",
     backup},
    {"restaura", "ARQUIVO.gbk [--banco ARQUIVO.FDB]",
     "Restaura o backup no banco indicado (padrão: o banco de ORVA.INI). O backup é restaurado\n"
     "num arquivo novo ao lado do banco, que só o substitui depois de abrir; se algo falhar, o\n"
     "banco fica como estava. O log do serviço sai na saída padrão (num terminal, na linha de\n"
     "progresso).",
     restaura},
    {"remove-competencia", "MMAAAA",
     "Exclui todos os atendimentos individualizados e consolidados da competência, numa única\n"
     "transação. O cadastro de pacientes não muda.",
     removeCompetencia},
    {"relatorio",
     "individualizados|genericos|consolidados|pacientes|paciente-dia [--competencia MMAAAA]\n"
     "    [--prontuario P] [--tipo internacao|ambulatorial|todos] [--alta com|sem|todos]\n"
     "    [--inicial P --final P] --pdf ARQUIVO",
     "Grava em ARQUIVO as páginas de um relatório, as mesmas da visualização: atendimentos\n"
     "individualizados, com procedimentos genéricos ou consolidados da competência (com\n"
     "--prontuario, --tipo e --alta para os dois primeiros), pacientes da faixa de prontuários\n"
     "(--inicial 0 e --final 999999999 por padrão) ou paciente-dia da competência. Código 1\n"
     "quando não há o que imprimir.",
     geraRelatorio},
    {"exporta-texto",
     "pacientes|individualizados|consolidados [--competencia MMAAAA] --saida ARQUIVO",
     "Grava o arquivo de texto de largura fixa dos pacientes (todos, por nome), dos atendimentos\n"
     "individualizados com alta na competência ou dos atendimentos consolidados da competência\n"
     "(padrão: o mês atual), em Windows-1252 com CR LF. Os consolidados são recusados enquanto\n"
     "houver duplicados. Código 0 só quando o arquivo foi gravado.",
     exportaTexto},
    {"importa-texto",
     "pacientes|consolidados|individualizados|internacoes ARQUIVO [--erros ARQUIVO]",
     "Importa um arquivo de texto de largura fixa numa única transação: todas as linhas são\n"
     "verificadas e, com qualquer linha inválida, nada é gravado. internacoes lê o arquivo de\n"
     "internações da versão anterior. Com --erros, a listagem de erros vai para ARQUIVO.\n"
     "Código 0 só quando o arquivo foi importado.",
     importaTexto},
    {"atualiza-procedimentos", "PASTA",
     "Substitui as tabelas de procedimentos (DKPL050, TB_REGISTRO, TB_MODALIDADE, TB_RL_CID)\n"
     "pelos cinco arquivos oficiais da PASTA. Todos os arquivos são lidos e conferidos antes;\n"
     "qualquer falha, ou Ctrl+C, deixa as tabelas como estavam. Código 0 só quando as\n"
     "tabelas foram substituídas.",
     atualizaProcedimentos},
    {"atualiza-operadoras", "ARQUIVO",
     "Substitui a tabela de operadoras (DORV900) pelo ARQUIVO, tudo ou nada.", atualizaOperadoras},
    {"atualiza-cid", "ARQUIVO",
     "Substitui a tabela da CID-10 (DKPL150) pelo ARQUIVO (tb_cid.txt), tudo ou nada.",
     atualizaCid},
    {"atualiza-motivos", "ARQUIVO",
     "Substitui a tabela de motivos da alta (DORV700) pelo ARQUIVO, tudo ou nada.",
     atualizaMotivos},
    {"atualiza-municipios", "ARQUIVO",
     "Substitui a tabela de municípios (DORV400) pelo ARQUIVO (cabeçalho, depois\n"
     "código;nome;UF), tudo ou nada.",
     atualizaMunicipios},
    {"atualiza-adesao", "ARQUIVO",
     "Substitui a tabela de adesões (TB_PROJ_SAUDE) pelo arquivo TERMOSADESAOTREG.TXT, tudo\n"
     "ou nada.",
     atualizaAdesao},
};

// Printed by ajuda after the list of commands.
const char* const rodape =
    "\nCada comando aceita --help.\n"
    "A pasta do programa é a pasta do executável, ou a indicada pela variável ORVA01_HOME.\n"
    "Código de saída: 0 em caso de sucesso, 1 em caso de falha, 2 em caso de erro de uso.\n"
    "Num terminal, os processamentos longos mostram o andamento numa linha.\n";

// Indents every line of a summary by six blanks: "A\nB" becomes "      A\n      B", so multi-line
// summaries stay aligned under their command.
QString indenta(const char* texto)
{
    return QStringLiteral("      ")
           + QString::fromUtf8(texto).replace(QLatin1Char('\n'), QStringLiteral("\n      "));
}

// Writes the general help to saida: stdout when it was asked for, stderr when it accompanies a
// usage error, in the local encoding.
void ajuda(FILE* saida)
{
    QString texto = QStringLiteral("orva01-cli - operações do ORVA01 sem janelas\n\n"
                                   "Uso: orva01-cli COMANDO [OPÇÕES]\n\nComandos:\n");
    // One entry per command, in table order: name and usage on one line, then the indented
    // summary.
    for (const Comando& c : comandos)
        texto += QStringLiteral("  %1 %2\n%3\n")
                     .arg(QLatin1String(c.nome), QString::fromUtf8(c.uso), indenta(c.resumo));
    texto += QString::fromUtf8(rodape);
    std::fputs(texto.toLocal8Bit().constData(), saida);
}

} // namespace

// A linear search of the table by exact name, giving nullptr when none matches, which main turns
// into a usage error. The commands dereference the result for their own names, so those names must
// stay in the table.
const Comando* comandoPorNome(const QString& nome)
{
    for (const Comando& c : comandos) {
        if (nome == QLatin1String(c.nome))
            return &c;
    }
    return nullptr;
}

// The parsing step shared by every command: it returns an exit code when the command must stop
// (help shown or usage wrong) and nullopt when the command should go on to read the parsed values.
std::optional<int> analisaOpcoes(QCommandLineParser& parser, const QStringList& args,
                                 const Comando& comando, int minimoPosicionais,
                                 int maximoPosicionais)
{
    parser.setApplicationDescription(QString::fromUtf8(comando.resumo));
    const QCommandLineOption opcaoAjuda({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Mostra esta ajuda."));
    parser.addOption(opcaoAjuda);
    // Every usage error prints the reason and the command's usage line on stderr and ends with
    // SaidaUso.
    const auto usoIncorreto = [&](const QString& motivo) {
        std::fprintf(stderr, "%s\nUso: orva01-cli %s %s\n", qPrintable(motivo), comando.nome,
                     comando.uso);
        return std::optional<int>(SaidaUso);
    };
    // QCommandLineParser skips the first element as the program name; here that element is the
    // command name, because main drops only the executable. Unknown options fail at this point.
    if (!parser.parse(args))
        return usoIncorreto(parser.errorText());
    // Help is checked before the positional count, so "importa-remessa --help" succeeds without
    // ARQUIVO; it goes to stdout and counts as success.
    if (parser.isSet(opcaoAjuda)) {
        const QString texto = QStringLiteral("Uso: orva01-cli %1 %2\n\n%3\n")
                                  .arg(QLatin1String(comando.nome), QString::fromUtf8(comando.uso),
                                       QString::fromUtf8(comando.resumo));
        std::fputs(texto.toLocal8Bit().constData(), stdout);
        return SaidaSucesso;
    }
    // With minimum and maximum both 1 and the call "importa-remessa a b", n is 2 and the message
    // names "b", the first argument past the maximum.
    const qsizetype n = parser.positionalArguments().size();
    if (n < minimoPosicionais)
        return usoIncorreto(QStringLiteral("Argumento ausente."));
    if (n > maximoPosicionais)
        return usoIncorreto(QStringLiteral("Argumento a mais: ")
                            + parser.positionalArguments().value(maximoPosicionais));
    return std::nullopt;
}

int main(int argc, char* argv[])
{
    // Protocols and reports are painted into PDF files, which needs the fonts of a GUI
    // application; the tool never opens a window, so it runs on the offscreen platform unless
    // told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created after the platform variable is set, since QGuiApplication reads it when constructed.
    QGuiApplication app(argc, argv);
    // Drops only the executable; the command name stays first and is passed on inside args.
    const QStringList args = app.arguments().mid(1);
    // No arguments at all is a usage error, with the help shown on stderr.
    if (args.isEmpty()) {
        ajuda(stderr);
        return SaidaUso;
    }
    // Only the first argument is tested here; "--help" after a command name is answered by that
    // command's own parser.
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        ajuda(stdout);
        return SaidaSucesso;
    }
    const Comando* comando = comandoPorNome(args.first());
    if (!comando) {
        std::fprintf(stderr, "Comando desconhecido: %s\n\n", qPrintable(args.first()));
        ajuda(stderr);
        return SaidaUso;
    }
    // One console for the whole run; its houveErro flag decides the final code below.
    ConsoleCli user;
    // SIGTERM and SIGINT stop a run in progress, which rolls back; the database is closed
    // on the way out.
    instalaSinaisLinhaComando();
    // Stays SaidaFalha unless the command returns normally.
    int codigo = SaidaFalha;
    // When guard returns false, the run fails whatever code the command set.
    if (!guard(user, [&] {
            try {
                codigo = comando->executa(args, user);
            } catch (const CorridaInterrompida& e) {
                user.error(QString::fromUtf8(e.what()));
                codigo = SaidaFalha;
            }
        }))
        return SaidaFalha;
    // A command that reports success still fails when any error or MostraErro message was shown
    // during it; other codes pass through unchanged.
    return codigo == SaidaSucesso && user.houveErro() ? SaidaFalha : codigo;
}
