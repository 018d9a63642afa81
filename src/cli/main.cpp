#include "cli/ConsoleInteraction.h"
#include "db/AtualizaEsquema.h"
#include "db/BancoPadrao.h"
#include "db/DataModule1.h"
#include "db/ParametrosConexao.h"
#include "shell/Guard.h"
#include "shell/PastaPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

const char* const AJUDA = R"(orva01-cli - operações do ORVA01 sem janelas

Uso: orva01-cli COMANDO [OPÇÕES]

Comandos:
  cria-banco [CAMINHO]   Cria o banco de dados e o atualiza. Sem CAMINHO, cria o banco
                         padrão ORVA01.FDB na pasta do programa e grava ORVA.INI
                         apontando para ele. Com CAMINHO, cria o banco nesse arquivo
                         (usuário e senha de ORVA.INI, ou os padrões).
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help")
        || args.first() == QLatin1String("-h")) {
        std::fputs(AJUDA, stdout);
        return args.isEmpty() ? 1 : 0;
    }
    const QString comando = args.takeFirst();
    ConsoleInteraction user;
    int codigo = 1;
    if (comando == QLatin1String("cria-banco")) {
        if (!guard(user, [&] { codigo = criaBanco(args, user); }))
            codigo = 1;
    } else {
        std::fprintf(stderr, "Comando desconhecido: %s\n", qPrintable(comando));
        std::fputs(AJUDA, stderr);
        return 2;
    }
    return user.houveErro() ? 1 : codigo;
}
