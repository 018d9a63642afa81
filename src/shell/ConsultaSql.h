#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The statement of the lookup dialog: the caller's base statement, an optional filter on
// the selected key and the order line. The typed value never enters the text: it is
// bound as :VALOR_PESQUISA, already turned into its LIKE pattern.
struct ConsultaSql
{
    QString sql;
    QVariant valor; // null when the statement has no filter
};

// base: the caller's statement; chave: the selected key as shown; valor: the typed text;
// chaveNumerica: the key ordered as a number; temWhere: the base already filters.
ConsultaSql CriaQuerySql(const QString& base, const QString& chave, const QString& valor,
                         const QString& chaveNumerica, bool temWhere);

// The filter of CriaQuerySql as a test on a text already read from the key column, for the
// values whose outcome the program knows to be the database's: a pattern of printable ASCII
// (blank to tilde). Upper case then only turns a-z into A-Z, and a character outside ASCII
// in the column matches nothing but a wildcard, whatever the database makes of it.
struct FiltroConsulta
{
    QString coluna;          // the key without blanks, the column tested
    QString padrao;          // the LIKE pattern: "%" any run of characters, "_" any one
    bool maiusculas = false; // compared in upper case

    bool aceita(const QString& texto) const;
};

// None when the typed value leaves no filter (the statement lists everything) or when only
// the database can tell which rows it keeps.
std::optional<FiltroConsulta> FiltroEmMemoria(const QString& chave, const QString& valor);
