#pragma once

#include "db/DbError.h"
#include "db/Query.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class Conexao;
class Transaction;

// A change the database refused while a cached dataset was applied: the row was changed
// or removed by someone else since it was read, or a statement failed. Nothing of that
// apply was written.
class ErroAtualizacao : public DbError
{
public:
    using DbError::DbError;
};

// A cached, editable dataset. A statement with typed parameters fills it; its rows live in
// memory with a current row and the states browse, edit and insert. Posting keeps a change
// in the cache; aplica() writes every pending change in one transaction, each one an
// UPDATE, INSERT or DELETE that finds its row by all the column values it had when read
// (a NULL is matched with IS NULL), so a row changed by someone else is never overwritten.
// Calculated columns are filled per row by OnCalcFields when first read after a fetch or
// a change; lookup columns are read from another dataset by key.
// A dataset without a statement of its own serves as a scratch query: setSql(), set the
// parameters, then abre() to read or executa() to run.
class ClientDataset : public QObject
{
    Q_OBJECT

public:
    enum class Estado
    {
        Inativo,
        Navegacao,
        Edicao,
        Insercao
    };
    enum class TipoParametro
    {
        Texto,
        Inteiro
    };
    enum class TipoCampo
    {
        Dado,
        Calculado,
        Lookup
    };

    struct Parametro
    {
        QString nome;
        TipoParametro tipo = TipoParametro::Texto;
        int tamanho = 0; // declared size in characters; 0: none
        QVariant valor;
    };

    struct Campo
    {
        QString nome;
        TipoCampo tipo = TipoCampo::Dado;
        InfoColuna info;
        // Lookups: the value of `resultado` in the row of `fonte` whose `chaveFonte`
        // equals this row's `chave`.
        ClientDataset* fonte = nullptr;
        QString chave;
        QString chaveFonte;
        QString resultado;
    };

    struct CampoOrdem
    {
        QString campo;
        bool descendente = false;
    };

    enum OpcaoLocaliza
    {
        SemCaixa = 1,
        Parcial = 2
    };

    ClientDataset(const QString& nome, Conexao& conexao, QObject* parent = nullptr);
    ~ClientDataset() override;

    const QString& nome() const { return m_nome; }
    Conexao& conexao() const { return m_conexao; }
    // Reads and writes go through this transaction when set (an import), else auto-commit.
    void setTransacao(Transaction* transacao) { m_transacao = transacao; }
    Transaction* transacao() const { return m_transacao; }

    // The statement. Replacing it rebuilds the parameter list from the names it uses,
    // keeping the declared type and size of those already known.
    void setSql(const QString& sql);
    void setSql(const QStringList& linhas); // joined by line breaks (CR LF)
    const QString& sql() const { return m_sql; }
    // The table that aplica() writes; empty: the dataset is read-only.
    void setTabelaAtualizacao(const QString& tabela) { m_tabela = tabela; }
    const QString& tabelaAtualizacao() const { return m_tabela; }

    void declaraParametro(const QString& nome, TipoParametro tipo, int tamanho = 0);
    const QList<Parametro>& parametros() const { return m_parametros; }
    // Unknown names are added as text without size.
    void setParametro(const QString& nome, const QVariant& valor);
    void setParametro(int indice, const QVariant& valor);

    void adicionaCalculado(const QString& nome, TipoColuna tipo = TipoColuna::Texto);
    void adicionaLookup(const QString& nome, ClientDataset& fonte, const QString& chave,
                        const QString& chaveFonte, const QString& resultado);

    // Record events. OnCalcFields(ds, row) fills the calculated columns of a row with
    // defineCalculado(). OnBeforePost may throw to refuse the post (the row stays in edit).
    // OnUpdateError(ds, message) gives the message the update error is raised with.
    // OnDataChange runs when the current row moves or its values change.
    std::function<void(ClientDataset&, int)> OnCalcFields;
    std::function<void(ClientDataset&)> OnBeforePost;
    std::function<QString(ClientDataset&, const QString&)> OnUpdateError;
    std::function<void(ClientDataset&)> OnDataChange;

    void abre();  // nothing when already open
    void fecha(); // drops the rows and any pending change
    bool ativo() const { return m_estado != Estado::Inativo; }
    void reabre(); // reads again and keeps the position of the current row
    int executa(); // runs a statement that returns no rows; rows affected
    Estado estado() const { return m_estado; }

    int campoCount() const { return int(m_campos.size()); }
    const Campo& campo(int indice) const { return m_campos[indice]; }
    int indiceCampo(const QString& nome) const; // -1 when missing (no case distinction)

    int recordCount() const { return int(m_linhas.size()); }
    bool vazio() const { return m_linhas.empty(); }
    int linhaAtual() const { return m_atual; } // -1 when empty
    void setLinhaAtual(int linha);             // posts a pending edit first
    void primeiro() { setLinhaAtual(0); }
    void proximo();
    bool eof() const { return m_eof; }

    // Values of the current row (null when there is none); a missing field throws.
    QVariant value(const QString& campo) const;
    QString texto(const QString& campo) const { return value(campo).toString(); }
    QVariant value(int linha, int campo) const;
    // Only in edit or insert state, only data fields.
    void setValue(const QString& campo, const QVariant& valor);
    // For OnCalcFields.
    void defineCalculado(int linha, const QString& campo, const QVariant& valor);

    void edita();  // an empty dataset inserts instead
    void insere(); // appends an empty row (posting any pending edit first)
    void posta();
    void cancela();
    void exclui();
    bool temAlteracoes() const;
    // Posts a pending edit, then writes every pending change. Throws ErroAtualizacao;
    // the pending changes stay in the cache.
    void aplica();
    void cancelaAlteracoes(); // the cache goes back to the values read

    // Local order by one or more columns; kept across closing and opening.
    void setOrdem(const QList<CampoOrdem>& ordem);
    void setOrdem(const QString& campos); // "Dt_Sai;Dt_Int;Pront", ascending
    const QList<CampoOrdem>& ordem() const { return m_ordem; }
    // A click on a grid title: the first click on a column sorts ascending, a further
    // click on the column of the current order reverses it, and coming back to a column
    // sorted before restores its last direction. Calculated and lookup columns do not
    // sort (false).
    bool ordenaGrade(const QString& campo);
    QString indiceAtual() const { return m_indiceAtual; } // column of ordenaGrade, or empty

    // Moves to the first row whose columns equal the values; false (and no move) when none.
    bool localiza(const QStringList& campos, const QVariantList& valores, int opcoes = 0);
    // Row whose column equals the value (exact text), or -1. Indexed: for lookups.
    int procura(const QString& campo, const QVariant& valor) const;

Q_SIGNALS:
    void antesDeMudar(); // rows about to be replaced, added, removed or reordered
    void mudou();        // ... done
    void linhaAlterada(int linha);
    void registroAtualMudou();
    void estadoMudou();

private:
    struct Linha;
    class Mudanca;
    friend class Mudanca;

    void constroiParametros();
    void bindParametros(Query& q) const;
    void ordena();
    void limpaIndices() const { m_indices.clear(); }
    void calcula(int linha) const;
    void notificaAtual();
    void mudaEstado(Estado estado);
    int dadosCount() const { return m_dados; }
    void aplicaLinha(Transaction* t, const Linha& linha, int modo);
    QString condicaoOriginal(const Linha& linha, Query* q, bool bind, int& n) const;

    QString m_nome;
    Conexao& m_conexao;
    Transaction* m_transacao = nullptr;
    QString m_sql;
    QString m_tabela;
    QList<Parametro> m_parametros;
    QList<Campo> m_campos; // data fields first, then calculated and lookup ones
    int m_dados = 0;
    std::vector<std::unique_ptr<Linha>> m_linhas;
    std::vector<std::unique_ptr<Linha>> m_excluidas;
    int m_atual = -1;
    bool m_eof = true;
    Estado m_estado = Estado::Inativo;
    QVariantList m_copiaEdicao;
    QList<CampoOrdem> m_ordem;
    QHash<QString, bool> m_indicesGrade; // column -> descending
    QString m_indiceAtual;
    int m_mudancas = 0;
    mutable QHash<int, QHash<QString, int>> m_indices;
    mutable bool m_calculando = false;
};

} // namespace db
