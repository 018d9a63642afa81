#include "cli/Comandos.h"
#include "cli/ConsoleCli.h"
#include "shell/Guard.h"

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

const char* const rodape =
    "\nCada comando aceita --help.\n"
    "A pasta do programa é a pasta do executável, ou a indicada pela variável ORVA01_HOME.\n"
    "Código de saída: 0 em caso de sucesso, 1 em caso de falha, 2 em caso de erro de uso.\n";

QString indenta(const char* texto)
{
    return QStringLiteral("      ")
           + QString::fromUtf8(texto).replace(QLatin1Char('\n'), QStringLiteral("\n      "));
}

void ajuda(FILE* saida)
{
    QString texto = QStringLiteral("orva01-cli - operações do ORVA01 sem janelas\n\n"
                                   "Uso: orva01-cli COMANDO [OPÇÕES]\n\nComandos:\n");
    for (const Comando& c : comandos)
        texto += QStringLiteral("  %1 %2\n%3\n")
                     .arg(QLatin1String(c.nome), QString::fromUtf8(c.uso), indenta(c.resumo));
    texto += QString::fromUtf8(rodape);
    std::fputs(texto.toLocal8Bit().constData(), saida);
}

} // namespace

const Comando* comandoPorNome(const QString& nome)
{
    for (const Comando& c : comandos) {
        if (nome == QLatin1String(c.nome))
            return &c;
    }
    return nullptr;
}

std::optional<int> analisaOpcoes(QCommandLineParser& parser, const QStringList& args,
                                 const Comando& comando, int minimoPosicionais,
                                 int maximoPosicionais)
{
    parser.setApplicationDescription(QString::fromUtf8(comando.resumo));
    const QCommandLineOption opcaoAjuda({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Mostra esta ajuda."));
    parser.addOption(opcaoAjuda);
    const auto usoIncorreto = [&](const QString& motivo) {
        std::fprintf(stderr, "%s\nUso: orva01-cli %s %s\n", qPrintable(motivo), comando.nome,
                     comando.uso);
        return std::optional<int>(SaidaUso);
    };
    if (!parser.parse(args))
        return usoIncorreto(parser.errorText());
    if (parser.isSet(opcaoAjuda)) {
        const QString texto = QStringLiteral("Uso: orva01-cli %1 %2\n\n%3\n")
                                  .arg(QLatin1String(comando.nome), QString::fromUtf8(comando.uso),
                                       QString::fromUtf8(comando.resumo));
        std::fputs(texto.toLocal8Bit().constData(), stdout);
        return SaidaSucesso;
    }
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
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        ajuda(stderr);
        return SaidaUso;
    }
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
    ConsoleCli user;
    int codigo = SaidaFalha;
    if (!guard(user, [&] { codigo = comando->executa(args, user); }))
        return SaidaFalha;
    return codigo == SaidaSucesso && user.houveErro() ? SaidaFalha : codigo;
}
