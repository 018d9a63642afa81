#include "shell/ConsultaSql.h"

#include "validation/FuncoesCampos.h"

ConsultaSql CriaQuerySql(const QString& base, const QString& chave, const QString& valor,
                         const QString& chaveNumerica, bool temWhere)
{
    ConsultaSql c;
    c.sql = base;
    if (!c.sql.isEmpty() && !c.sql.endsWith(QLatin1Char('\n')))
        c.sql += QLatin1Char('\n');
    const QString k = RemoveEspacos(chave);
    const QString aparado = valor.trimmed();
    const QString juncao = temWhere ? QStringLiteral("And ") : QStringLiteral("Where ");
    if (!aparado.isEmpty()) {
        if (ClassificaTexto(aparado) == 5) {
            // A whole number other than zero: the column starts with it.
            c.sql += juncao + k + QStringLiteral(" Like :VALOR_PESQUISA\n");
            c.valor = valor + QLatin1Char('%');
        } else {
            // The column contains the text, whatever its case and accents.
            c.sql += juncao + QStringLiteral("upper(") + k
                     + QStringLiteral(") Like upper (:VALOR_PESQUISA)\n");
            c.valor = QLatin1Char('%') + PadraoPesquisa(valor) + QLatin1Char('%');
        }
    }
    if (chave == chaveNumerica)
        c.sql += QStringLiteral("Order By cast(") + k + QStringLiteral(" as integer)");
    else
        c.sql += QStringLiteral("Order By ") + chave;
    return c;
}
