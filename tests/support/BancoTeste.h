#pragma once

#include "db/Conexao.h"
#include "db/ParametrosConexao.h"
#include "support/ScriptedInteraction.h"

#include <QTemporaryDir>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

// Each test gets a temporary program folder (ORVA01_HOME) with its own database file. By
// default the database is new and already upgraded, as after a first start; baseOnly()
// gives the base tables of schema.sql alone.
//
// The file is opened with the embedded engine, or, when ORVA01_TESTE_SERVIDOR names the
// folder of a running test server (scripts/test-server.sh), through that server as
// "localhost/PORT:path": then every access to the database must use database() or
// noServidor(), never the file name alone (the server and an embedded engine must not
// share a file).
class BancoTeste : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the database file; atualizado: also run the start-up upgrade.
    void criaBanco(bool atualizado = true);

    QString pasta() const { return m_pasta->path(); }
    // The database file as this machine sees it.
    QString caminhoBanco() const;
    // The Database of ORVA.INI for that file: the file itself, or "localhost/PORT:file".
    QString database() const { return noServidor(caminhoBanco()); }
    // The same for any other database file of a test.
    static QString noServidor(const QString& arquivo);
    // True when the tests run through the test server.
    static bool peloServidor();
    db::ParametrosConexao parametros() const;
    // Writes ORVA.INI naming the test database.
    void gravaIni() const;

    // A connection to the test database, opened on first use.
    db::Conexao& conexao();
    void executa(const QString& sql);
    QVariant escalar(const QString& sql);

    ScriptedInteraction user;

private:
    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<db::Conexao> m_conexao;
};
