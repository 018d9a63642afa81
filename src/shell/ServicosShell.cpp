/*
 * Small shell services: splitting and rebuilding the connection's Database value, rewriting the
 * BARRA.Txt flag file and reading the establishment code. parametrosAlterados copies the current
 * parameters in their order, replacing Database, User_Name and Password where they are found and
 * appending them when absent.
 */
#include "shell/ServicosShell.h"

#include "db/Conexao.h"
#include "db/Query.h"
#include "base/PastaPrograma.h"

#include <QFile>
#include <QTextStream>

#include <stdexcept>

QPair<QString, QString> divideDatabase(const QString& database)
{
    // A database file of the embedded engine has no computer: the path is all of it.
    if (db::Conexao::ehLocal(database))
        return {QString(), database};
    // A non-local value splits at its first colon: "srv:C:/dados/x.fdb" gives "srv" and
    // "C:/dados/x.fdb".
    const qsizetype dois = database.indexOf(QLatin1Char(':'));
    return {database.left(dois), database.mid(dois + 1)};
}

db::ParametrosConexao parametrosAlterados(const db::ParametrosConexao& atual,
                                          const QString& computador, const QString& banco,
                                          const QString& usuario, const QString& senha)
{
    db::ParametrosConexao novo;
    // Without a host the file is opened locally: ":path" would name no server.
    const QString database = computador.isEmpty() ? banco : computador + QLatin1Char(':') + banco;
    bool temDatabase = false;
    bool temUsuario = false;
    bool temSenha = false;
    const auto eh = [](const QString& a, const char* b) {
        return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
    };
    // Names match without regard to case and keep their stored spelling; every other entry passes
    // through unchanged.
    for (const auto& [nome, valor] : atual.itens()) {
        if (eh(nome, "Database")) {
            novo.define(nome, database);
            temDatabase = true;
        } else if (eh(nome, "User_Name")) {
            // An empty user drops the key: the flag is set either way, so the key is not appended
            // below either.
            if (!usuario.isEmpty())
                novo.define(nome, usuario);
            temUsuario = true;
        } else if (eh(nome, "Password")) {
            if (!senha.isEmpty())
                novo.define(nome, senha);
            temSenha = true;
        } else {
            novo.define(nome, valor);
        }
    }
    if (!temDatabase)
        novo.define(QStringLiteral("Database"), database);
    if (!temUsuario && !usuario.isEmpty())
        novo.define(QStringLiteral("User_Name"), usuario);
    if (!temSenha && !senha.isEmpty())
        novo.define(QStringLiteral("Password"), senha);
    return novo;
}

QString gravaBarra(bool visivel)
{
    const QString caminho = arquivoPrograma(QStringLiteral("BARRA.Txt"));
    {
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                         .arg(caminho, arquivo.errorString())
                                         .toStdString());
        arquivo.write(visivel ? "True\n" : "False\n");
    }
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
    return QTextStream(&arquivo).readLine();
}

QString leCodigoEstabelecimento(db::Conexao& conexao)
{
    db::Query q(conexao, QStringLiteral("SELECT COD_TREG AS TREG FROM DORV100"));
    q.exec();
    // Only the first row is read; with no rows the result is empty.
    return q.next() ? q.value(QStringLiteral("TREG")).toString() : QString();
}
