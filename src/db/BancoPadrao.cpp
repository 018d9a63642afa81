/*
 * Sets up a new database. criaBancoComEsquema creates the file, opens it with the default
 * connection parameters set to its path and credentials, and runs the base schema script.
 * preparaBancoPadrao uses it on a first start to make ORVA01.FDB beside a new ORVA.INI.
 */
#include "db/BancoPadrao.h"

#include "db/Conexao.h"
#include "db/ParametrosConexao.h"

#include <QDir>
#include <QFileInfo>

namespace db {

void criaBancoComEsquema(const QString& database, const QString& usuario, const QString& senha)
{
    Conexao::criaBanco(database, usuario, senha);
    ParametrosConexao p = ParametrosConexao::padrao();
    p.define(QStringLiteral("Database"), database);
    p.define(QStringLiteral("User_Name"), usuario);
    p.define(QStringLiteral("Password"), senha);
    Conexao conexao;
    conexao.abre(p);
    conexao.executaScript(esquemaSql());
}

bool preparaBancoPadrao(const QString& pasta)
{
    const QDir dir(pasta);
    const QString ini = dir.filePath(QStringLiteral("ORVA.INI"));
    // An existing ORVA.INI means the folder was set up before, so nothing is touched.
    if (QFileInfo::exists(ini))
        return false;
    dir.mkpath(QStringLiteral("."));
    ParametrosConexao p = ParametrosConexao::padrao();
    const QString banco = dir.absoluteFilePath(QStringLiteral("ORVA01.FDB"));
    p.define(QStringLiteral("Database"), banco);
    // An existing ORVA01.FDB is kept and is only named by the new ORVA.INI.
    if (!QFileInfo::exists(banco))
        criaBancoComEsquema(banco, p.valor(QStringLiteral("User_Name")),
                            p.valor(QStringLiteral("Password")));
    // ORVA.INI is written last, so a failure while creating the database throws before any
    // ORVA.INI exists.
    p.salva(ini);
    return true;
}

} // namespace db
