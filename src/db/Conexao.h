#pragma once

#include "db/ParametrosConexao.h"

#include <QString>

#include <functional>
#include <memory>

namespace db {

struct ConexaoImpl;

// One attachment to a Firebird database, made from the ORVA.INI parameter list.
// A Database without a host ("/path", "C:\path") opens the file with the embedded
// engine; "host:path" goes to that server. Statements run in auto-commit unless a
// db::Transaction is given.
class Conexao
{
public:
    Conexao();
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    void abre(const ParametrosConexao& parametros);
    void fecha();
    bool aberta() const;
    // Reopens with the parameters of the last abre() when the connection was closed.
    void garanteAberta();

    const ParametrosConexao& parametros() const { return m_parametros; }
    unsigned dialeto() const { return m_dialeto; }

    // Creates an empty database file (dialect 1, WIN1252) with the embedded engine or on
    // the server named in the path. The file must not exist.
    static void criaBanco(const QString& database, const QString& usuario, const QString& senha);

    // Runs a script of statements ended by ';' (no procedures), each in auto-commit.
    void executaScript(const QString& script);

    // Every statement text executed on this connection is passed to the observer (tests).
    void setObservador(std::function<void(const QString&)> observador)
    {
        m_observador = std::move(observador);
    }

    // Runs `depois` once, after the engine's first attachment attempt in this process (at
    // once when that already happened): the engine installs its own signal handlers then.
    static void aposPrimeiraConexao(std::function<void()> depois);

    // True when Database names a file for the embedded engine (no host part).
    static bool ehLocal(const QString& database);

    ConexaoImpl& impl() const;
    void notifica(const QString& sql) const
    {
        if (m_observador)
            m_observador(sql);
    }

private:
    std::unique_ptr<ConexaoImpl> d;
    ParametrosConexao m_parametros;
    unsigned m_dialeto = 1;
    std::function<void(const QString&)> m_observador;
};

} // namespace db
