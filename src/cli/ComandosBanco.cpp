/*
 * Implements the cria-banco command. With no path it prepares the default database in the program
 * folder, then opens the configured database through the data module and prints the name it holds.
 * With a path it creates a database file there, using the user name and password from ORVA.INI (or
 * the default parameters when there is none), and then updates that file's schema over a
 * connection of its own.
 */
#include "cli/Comandos.h"
#include "cli/ConsoleCli.h"
#include "db/AtualizaEsquema.h"
#include "db/BancoPadrao.h"
#include "db/DataModule1.h"
#include "db/ParametrosConexao.h"
#include "base/PastaPrograma.h"

#include <QFileInfo>

int criaBanco(const QStringList& args, ConsoleCli& user)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("CAMINHO"),
                                 QStringLiteral("Arquivo do banco a criar (opcional)."));
    if (const auto fim =
            analisaOpcoes(parser, args, *comandoPorNome(QStringLiteral("cria-banco")), 0, 1))
        return *fim;
    const QStringList posicionais = parser.positionalArguments();
    // A false answer only informs the user; the run goes on with whatever database ORVA.INI names.
    if (posicionais.isEmpty()) {
        if (!db::preparaBancoPadrao(pastaPrograma()))
            user.information(
                QStringLiteral("ORVA.INI já existe; o banco indicado nele será atualizado."));
        TDataModule1 dados;
        if (!dados.DataModuleCreate(user))
            return SaidaFalha;
        user.information(QStringLiteral("Banco pronto: ")
                         + dados.SQLConn.parametros().valor(QStringLiteral("Database")));
        return SaidaSucesso;
    }
    // The path is made absolute against the current directory, so the Database parameter set below
    // never depends on where the program runs.
    const QString caminho = QFileInfo(posicionais.first()).absoluteFilePath();
    db::ParametrosConexao p = db::ParametrosConexao::padrao();
    const QString ini = arquivoPrograma(QStringLiteral("ORVA.INI"));
    if (QFileInfo::exists(ini))
        p = db::ParametrosConexao::carrega(ini);
    db::criaBancoComEsquema(caminho, p.valor(QStringLiteral("User_Name")),
                            p.valor(QStringLiteral("Password")));
    // Database is overridden only in this local set of parameters: the connection opens the new
    // file, not the one ORVA.INI names, and nothing here writes ORVA.INI back.
    p.define(QStringLiteral("Database"), caminho);
    db::Conexao conexao;
    conexao.abre(p);
    // Creating the file is not checked here; the schema update over the new connection is what
    // decides the exit status.
    if (!db::atualizaEsquema(conexao, user))
        return SaidaFalha;
    user.information(QStringLiteral("Banco pronto: ") + caminho);
    return SaidaSucesso;
}
