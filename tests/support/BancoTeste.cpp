#include "support/BancoTeste.h"

#include "db/AtualizaEsquema.h"
#include "db/BancoPadrao.h"
#include "db/Query.h"

#include <QDir>

void BancoTeste::SetUp()
{
    m_pasta =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orva01-teste-XXXXXX"));
    ASSERT_TRUE(m_pasta->isValid());
    qputenv("ORVA01_HOME", m_pasta->path().toLocal8Bit());
}

void BancoTeste::TearDown()
{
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
    p.define(QStringLiteral("Database"), caminhoBanco());
    return p;
}

void BancoTeste::gravaIni() const
{
    parametros().salva(QDir(m_pasta->path()).filePath(QStringLiteral("ORVA.INI")));
}

void BancoTeste::criaBanco(bool atualizado)
{
    const db::ParametrosConexao p = parametros();
    db::criaBancoComEsquema(caminhoBanco(), p.valor(QStringLiteral("User_Name")),
                            p.valor(QStringLiteral("Password")));
    if (atualizado) {
        db::Conexao c;
        c.abre(p);
        ASSERT_TRUE(db::atualizaEsquema(c, user));
    }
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
