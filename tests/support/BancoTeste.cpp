/*
 * Gives each database test a temporary program folder, published through ORVA01_HOME, with its own
 * database file, connection and ORVA.INI inside it. SetUp first checks that any test server named
 * by ORVA01_TESTE_SERVIDOR can be reached, and only then creates the folder. criaBanco builds the
 * file, can run the start-up upgrade, and writes the INI. conexao opens one shared connection on
 * first use; executa and escalar reuse it, and TearDown drops it. Server mode changes only the
 * Database string, through a port prefix that is read once per process.
 */
#include "support/BancoTeste.h"

#include "db/AtualizaEsquema.h"
#include "db/BancoPadrao.h"
#include "db/Query.h"

#include <QDir>
#include <QFile>

namespace {

// "localhost/PORT:" of the test server named by ORVA01_TESTE_SERVIDOR, empty without one;
// *erro says why a named server cannot be reached.
QString prefixoServidor(QString* erro = nullptr)
{
    // The function-local static runs this lambda once per process, so the port file is read only
    // once. The pair holds the prefix and the error; both are empty when no server is named.
    static const QPair<QString, QString> prefixo = []() -> QPair<QString, QString> {
        const QString pasta = qEnvironmentVariable("ORVA01_TESTE_SERVIDOR");
        if (pasta.isEmpty())
            return {};
        QFile arquivo(QDir(pasta).filePath(QStringLiteral("port")));
        bool ok = false;
        int porta = 0;
        if (arquivo.open(QIODevice::ReadOnly))
            porta = QString::fromLatin1(arquivo.readAll()).trimmed().toInt(&ok);
        // A missing or unreadable file leaves ok false, and a zero or negative port is refused as
        // well.
        if (!ok || porta <= 0)
            return {QString(),
                    QStringLiteral("ORVA01_TESTE_SERVIDOR=%1 names no running test server (no "
                                   "port in %2): the test servidor.inicia "
                                   "(scripts/test-server.sh start) did not start it")
                        .arg(pasta, arquivo.fileName())};
        return {QStringLiteral("localhost/%1:").arg(porta), QString()};
    }();
    if (erro)
        *erro = prefixo.second;
    return prefixo.first;
}

} // namespace

QString BancoTeste::noServidor(const QString& arquivo)
{
    // Without a server the prefix is empty and the name passes through unchanged.
    return prefixoServidor() + arquivo;
}

bool BancoTeste::peloServidor()
{
    // Looks only at the variable, not at whether the port file was found; a wrong server folder is
    // caught in SetUp instead.
    return !qEnvironmentVariableIsEmpty("ORVA01_TESTE_SERVIDOR");
}

void BancoTeste::SetUp()
{
    QString erro;
    // Called for its error alone: the ASSERT ends SetUp before any folder or database is made.
    prefixoServidor(&erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    m_pasta =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orva01-teste-XXXXXX"));
    ASSERT_TRUE(m_pasta->isValid());
    qputenv("ORVA01_HOME", m_pasta->path().toLocal8Bit());
}

void BancoTeste::TearDown()
{
    // The connection goes here, while the temporary folder still exists.
    m_conexao.reset();
    qunsetenv("ORVA01_HOME");
}

QString BancoTeste::caminhoBanco() const
{
    return QDir(m_pasta->path()).filePath(QStringLiteral("TESTE.FDB"));
}

db::ParametrosConexao BancoTeste::parametros() const
{
    db::ParametrosConexao p = db::ParametrosConexao::padrao();
    // Database is the only setting changed from the defaults, so in server mode every user of
    // these parameters reaches the file by its prefixed name.
    p.define(QStringLiteral("Database"), database());
    return p;
}

void BancoTeste::gravaIni() const
{
    parametros().salva(QDir(m_pasta->path()).filePath(QStringLiteral("ORVA.INI")));
}

void BancoTeste::criaBanco(bool atualizado)
{
    const db::ParametrosConexao p = parametros();
    // Created with the user and password of the same parameters that the INI will hold.
    db::criaBancoComEsquema(database(), p.valor(QStringLiteral("User_Name")),
                            p.valor(QStringLiteral("Password")));
    if (atualizado) {
        db::Conexao c;
        // A local connection, separate from the one conexao() keeps. The upgrade talks to `user`,
        // so its questions are answered from the script.
        c.abre(p);
        ASSERT_TRUE(db::atualizaEsquema(c, user));
    }
    // Written last, whether or not the upgrade ran.
    gravaIni();
}

db::Conexao& BancoTeste::conexao()
{
    if (!m_conexao) {
        m_conexao = std::make_unique<db::Conexao>();
        m_conexao->abre(parametros());
    }
    return *m_conexao;
}

void BancoTeste::executa(const QString& sql)
{
    db::Query q(conexao(), sql);
    q.exec();
}

QVariant BancoTeste::escalar(const QString& sql)
{
    db::Query q(conexao(), sql);
    return q.escalar();
}
