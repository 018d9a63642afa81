#pragma once

namespace Firebird {
class ITransaction;
}

namespace db {

class Conexao;

// An explicit transaction (read committed, waiting on locks). Rolls back in its
// destructor unless committed.
class Transaction
{
public:
    explicit Transaction(Conexao& conexao);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool ativa() const { return m_tra != nullptr; }

    Conexao& conexao() const { return m_conexao; }
    Firebird::ITransaction* handle() const { return m_tra; }

private:
    Conexao& m_conexao;
    Firebird::ITransaction* m_tra = nullptr;
};

// Where a piece of code reads and writes: the connection and, when given, an open
// transaction of the caller (an import), otherwise auto-commit.
struct Contexto
{
    Conexao* conexao = nullptr;
    Transaction* transacao = nullptr;
};

} // namespace db
