#pragma once

// Internal to db/: the Firebird OO API side of Conexao, Transaction and Query.

#include "db/DbError.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {

Firebird::IMaster* fbMaster();
QString fbMensagem(const Firebird::FbException& erro);

// Disposes the status object whatever happens.
class FbStatus
{
public:
    FbStatus()
        : m_wrapper(fbMaster()->getStatus())
    {}
    ~FbStatus() { m_wrapper.dispose(); }
    Firebird::ThrowStatusWrapper* operator&() { return &m_wrapper; }

private:
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Ends an object of the API through its closing call (detach, rollback, close) where a
// failure has nowhere to go: a refused call releases the object instead. Either way the
// pointer is left null.
template <typename Objeto, typename Fecha> void encerraOuLibera(Objeto*& objeto, Fecha fecha)
{
    if (!objeto)
        return;
    FbStatus st;
    try {
        fecha(objeto, &st);
    } catch (const Firebird::FbException&) {
        objeto->release();
    }
    objeto = nullptr;
}

// traduzParametros, with each position given a width in `larguras` written as a text of
// that many characters instead of a bare "?".
QString traduzParametros(const QString& sql, QStringList& nomes, const QList<int>& larguras);

// The input message last built for a statement, kept for the next execution whose values
// have the same kinds (assinatura): a batch runs one statement tens of thousands of times
// with values of the same kinds.
struct EntradaMontada
{
    QByteArray assinatura;
    Firebird::IMessageMetadata* meta = nullptr;
    unsigned tamanho = 0;
    QList<unsigned> deslocamentos; // per parameter: its value
    QList<unsigned> nulos;         // and its null flag
};

struct StatementPreparado
{
    StatementPreparado() = default;
    StatementPreparado(const StatementPreparado&) = delete;
    StatementPreparado& operator=(const StatementPreparado&) = delete;
    ~StatementPreparado()
    {
        if (entrada.meta)
            entrada.meta->release();
    }

    Firebird::IStatement* statement = nullptr;
    QStringList nomes;
    // Per parameter position: the width in characters the server gave a text parameter,
    // -1 for any other type.
    QList<int> larguras;
    unsigned tipo = 0;
    bool emUso = false;
    EntradaMontada entrada;
};

struct ConexaoImpl
{
    Firebird::IProvider* provider = nullptr;
    Firebird::IAttachment* attachment = nullptr;
    QHash<QString, StatementPreparado*> cache;
    // The parameter names of each statement text a query was made with.
    QHash<QString, QStringList> nomesParametros;

    void liberaCache();
    void fecha();
};

// Starts a read-committed, waiting transaction, read-write unless `somenteLeitura`. A
// read-only read-committed transaction is committed by the server when it starts, so ending
// it writes nothing to the database file.
Firebird::ITransaction* fbIniciaTransacao(Firebird::IAttachment* attachment,
                                          bool somenteLeitura = false);

} // namespace db
