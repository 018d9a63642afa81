#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace db {

class Conexao;
class Transaction;
struct Contexto;
struct QueryImpl;

// The declared type of a result column, as the server describes it.
enum class TipoColuna
{
    Texto,
    Inteiro,
    Decimal,
    Flutuante,
    Data,
    Hora,
    Outro
};

struct InfoColuna
{
    QString nome;
    TipoColuna tipo = TipoColuna::Outro;
    int tamanho = 0; // characters, for text columns
    int escala = 0;  // digits after the point, for scaled numbers
};

// A statement with named parameters (":name", case-insensitive) bound to values.
// Values are never spliced into the text. Reads are typed: QString for text, QDateTime
// for dates and timestamps (QDate for dialect-3 DATE), qint64 for whole numbers,
// double for floating and scaled numbers, a null QVariant for NULL.
// Prepared statements are kept by the connection, keyed by their text.
class Query
{
public:
    Query(Conexao& conexao, const QString& sql, Transaction* transacao = nullptr);
    Query(const Contexto& contexto, const QString& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(const QString& nome, const QVariant& valor);
    Query& bind(int posicao, const QVariant& valor);
    QStringList nomesParametros() const; // in order of first appearance, upper case

    // Executes; a select opens its cursor, read with next(). Returns the rows affected
    // by an insert, update or delete (0 otherwise).
    int exec();
    bool next();
    void close();

    int columnCount() const;
    QString columnName(int coluna) const; // alias, upper case as the server gives it
    QVariant value(int coluna) const;
    QVariant value(const QString& coluna) const;
    int indexOf(const QString& coluna) const;
    InfoColuna infoColuna(int coluna) const;

    bool isSelect() const;

    // Convenience: executes and reads the first column of the first row (null when none).
    QVariant escalar();

private:
    std::unique_ptr<QueryImpl> d;
};

// Statements run through this layer since the program started, by kind: how many were
// prepared (not found free in the statement cache) and how many were executed. Read by
// the benchmarks to size their floors; nothing in the program depends on it.
struct ContagemSql
{
    qint64 preparados = 0;
    qint64 selects = 0;
    qint64 inserts = 0;
    qint64 updates = 0;
    qint64 deletes = 0;
    qint64 outros = 0;

    qint64 executados() const { return selects + inserts + updates + deletes + outros; }
    ContagemSql operator-(const ContagemSql& antes) const
    {
        return {preparados - antes.preparados, selects - antes.selects, inserts - antes.inserts,
                updates - antes.updates,       deletes - antes.deletes, outros - antes.outros};
    }
};
ContagemSql contagemSql();

// Turns ":name" parameters into "?" outside quotes and comments; returns the names in
// order of appearance (upper case, repeated where a name is used twice).
QString traduzParametros(const QString& sql, QStringList& nomes);

} // namespace db
