#pragma once

#include <QString>
#include <QVariant>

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
