#pragma once

#include "db/Conexao.h"
#include "db/ParametrosConexao.h"
#include "support/ScriptedInteraction.h"

#include <QTemporaryDir>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

// Each test gets a temporary program folder (ORVA01_HOME) with its own embedded
// database file. By default the database is new and already upgraded, as after a first
// start; baseOnly() gives the base tables of schema.sql alone.
class BancoTeste : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the database file; atualizado: also run the start-up upgrade.
    void criaBanco(bool atualizado = true);

    QString pasta() const { return m_pasta->path(); }
    QString caminhoBanco() const;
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
