#include "cli/ConsoleInteraction.h"
#include "db/AtualizaEsquema.h"
#include "db/BancoPadrao.h"
#include "db/DataModule1.h"
#include "db/ParametrosConexao.h"
#include "remittance/ArquivoTexto.h"
#include "remittance/ImportaRemessa.h"
#include "remittance/TransmissaoRemessa.h"
#include "shell/Guard.h"
#include "shell/PastaPrograma.h"

#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace {

const char* const AJUDA = R"(orva01-cli - operações do ORVA01 sem janelas

Uso: orva01-cli COMANDO [OPÇÕES]

Comandos:
  cria-banco [CAMINHO]   Cria o banco de dados e o atualiza. Sem CAMINHO, cria o banco
                         padrão ORVA01.FDB na pasta do programa e grava ORVA.INI
                         apontando para ele. Com CAMINHO, cria o banco nesse arquivo
                         (usuário e senha de ORVA.INI, ou os padrões).
  exporta-remessa --competencia MMAAAA [--saida PASTA] [--erros ARQUIVO]
                         Gera o arquivo de remessa da competência (TREG + AAAA + MM
                         + ".RVA"), o arquivo compactado e, quando houver agravos, o
                         arquivo AGR na PASTA (padrão: a pasta atual); grava a
                         estatística e o protocolo e faz o backup do banco. Com
                         --erros, a listagem de erros vai para ARQUIVO. Código 0 só
                         quando o arquivo de remessa foi gravado.
  importa-remessa ARQUIVO [--erros ARQUIVO]
                         Importa um arquivo de remessa (TREG + AAAA + MM + ".RVA")
                         numa única transação: com qualquer linha inválida nada é
                         gravado. Grava a estatística e o protocolo. Com --erros, a
                         listagem de erros vai para ARQUIVO. Código 0 só quando o
                         arquivo foi importado.
  --help                 Mostra esta ajuda.

A pasta do programa é a pasta do executável, ou a indicada pela variável ORVA01_HOME.
Código de saída: 0 em caso de sucesso, 1 em caso de erro.
)";

int criaBanco(const QStringList& args, ConsoleInteraction& user)
{
    if (args.isEmpty()) {
        if (!db::preparaBancoPadrao(pastaPrograma()))
            user.information(
                QStringLiteral("ORVA.INI já existe; o banco indicado nele será atualizado."));
        TDataModule1 dados;
        if (!dados.DataModuleCreate(user))
            return 1;
        user.information(QStringLiteral("Banco pronto: ")
                         + dados.SQLConn.parametros().valor(QStringLiteral("Database")));
        return 0;
    }
    const QString caminho = QFileInfo(args.first()).absoluteFilePath();
    db::ParametrosConexao p = db::ParametrosConexao::padrao();
    const QString ini = arquivoPrograma(QStringLiteral("ORVA.INI"));
    if (QFileInfo::exists(ini))
        p = db::ParametrosConexao::carrega(ini);
    db::criaBancoComEsquema(caminho, p.valor(QStringLiteral("User_Name")),
                            p.valor(QStringLiteral("Password")));
    p.define(QStringLiteral("Database"), caminho);
    db::Conexao conexao;
    conexao.abre(p);
    if (!db::atualizaEsquema(conexao, user))
        return 1;
    user.information(QStringLiteral("Banco pronto: ") + caminho);
    return 0;
}

// The save dialog of the export answers with the output folder; the error listing goes to
// a file when one was named.
class ConsoleExportacao : public ConsoleInteraction
{
public:
    QString pasta;
    QString arquivoErros;

    QString escolheArquivoGravacao(const QString&, const QString&,
                                   const QString& nomeProposto) override
    {
        return QDir(pasta).filePath(QFileInfo(nomeProposto).fileName());
    }
    void listErrors(const QStringList& blocks) override
    {
        if (arquivoErros.isEmpty()) {
            ConsoleInteraction::listErrors(blocks);
            return;
        }
        remessa::GravaLinhas(arquivoErros, blocks);
        information(QStringLiteral("Erros gravados em ") + arquivoErros);
    }
};

int exportaRemessa(const QStringList& args, ConsoleExportacao& user)
{
    QString competencia;
    user.pasta = QDir::currentPath();
    for (int i = 0; i < args.size(); ++i) {
        const QString& opcao = args[i];
        if (i + 1 >= args.size()) {
            user.error(QStringLiteral("Opção sem valor: ") + opcao);
            return 1;
        }
        const QString valor = args[++i];
        if (opcao == QLatin1String("--competencia")) {
            competencia = valor;
        } else if (opcao == QLatin1String("--saida")) {
            user.pasta = QFileInfo(valor).absoluteFilePath();
        } else if (opcao == QLatin1String("--erros")) {
            user.arquivoErros = QFileInfo(valor).absoluteFilePath();
        } else {
            user.error(QStringLiteral("Opção desconhecida: ") + opcao);
            return 1;
        }
    }
    static const QRegularExpression formato(QStringLiteral("^(0[1-9]|1[0-2])[0-9]{4}$"));
    if (!formato.match(competencia).hasMatch()) {
        user.error(QStringLiteral("Informe a competência como MMAAAA: --competencia 052013"));
        return 1;
    }
    if (!QFileInfo(user.pasta).isDir()) {
        user.error(QStringLiteral("Pasta de saída inexistente: ") + user.pasta);
        return 1;
    }
    TDataModule1 dados;
    if (!dados.DataModuleCreate(user))
        return 1;
    dados.Cds_ConsolidadosDuplicados.abre();
    if (!dados.Cds_ConsolidadosDuplicados.vazio()) {
        user.information(remessa::MensagemDuplicados());
        QStringList linhas{
            QStringLiteral("Total Duplicados;Procedimento;Competência;Fonte Remuneração")};
        for (int i = 0; i < dados.Cds_ConsolidadosDuplicados.recordCount(); ++i) {
            dados.Cds_ConsolidadosDuplicados.setLinhaAtual(i);
            QStringList campos;
            for (const char* c : {"TOTAL", "PROCEDIMENTO", "COMPETENCIA", "FONTE"})
                campos.append(dados.Cds_ConsolidadosDuplicados.texto(QString::fromLatin1(c)));
            linhas.append(campos.join(QLatin1Char(';')));
        }
        user.listErrors(linhas);
        return 1;
    }
    dados.Cds_ConsolidadosDuplicados.fecha();
    EstadoRemessa estado;
    const remessa::ResultadoTransmissao r = remessa::ExecutaTransmissao(
        dados.SQLConn, user, estado, competencia.left(2), competencia.mid(2), user.pasta);
    return r.exportacao.arquivoGravado ? 0 : 1;
}

int importaRemessa(const QStringList& args, ConsoleExportacao& user)
{
    QString arquivo;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--erros") && i + 1 < args.size()) {
            user.arquivoErros = QFileInfo(args[++i]).absoluteFilePath();
        } else if (arquivo.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            arquivo = QFileInfo(args[i]).absoluteFilePath();
        } else {
            user.error(QStringLiteral("Opção desconhecida: ") + args[i]);
            return 1;
        }
    }
    if (arquivo.isEmpty()) {
        user.error(QStringLiteral("Informe o arquivo de remessa: importa-remessa ARQUIVO"));
        return 1;
    }
    TDataModule1 dados;
    if (!dados.DataModuleCreate(user))
        return 1;
    EstadoRemessa estado;
    const remessa::ResultadoImportacao r =
        remessa::ImportaArquivoRemessa(dados, user, estado, arquivo);
    return r.importado && !r.estatisticaFalhou ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // Protocols are painted into PDF files, which needs the fonts of a GUI application; the
    // tool never opens a window, so it runs on the offscreen platform unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help")
        || args.first() == QLatin1String("-h")) {
        std::fputs(AJUDA, stdout);
        return args.isEmpty() ? 1 : 0;
    }
    const QString comando = args.takeFirst();
    ConsoleExportacao user;
    int codigo = 1;
    if (comando == QLatin1String("cria-banco")) {
        if (!guard(user, [&] { codigo = criaBanco(args, user); }))
            codigo = 1;
    } else if (comando == QLatin1String("exporta-remessa")) {
        if (!guard(user, [&] { codigo = exportaRemessa(args, user); }))
            codigo = 1;
    } else if (comando == QLatin1String("importa-remessa")) {
        if (!guard(user, [&] { codigo = importaRemessa(args, user); }))
            codigo = 1;
    } else {
        std::fprintf(stderr, "Comando desconhecido: %s\n", qPrintable(comando));
        std::fputs(AJUDA, stderr);
        return 2;
    }
    return user.houveErro() ? 1 : codigo;
}
