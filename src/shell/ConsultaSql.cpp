#include "shell/ConsultaSql.h"

#include "validation/FuncoesCampos.h"

namespace {

// The LIKE pattern of a typed value and whether both sides go to upper case; none when the
// value leaves no filter.
std::optional<std::pair<QString, bool>> padraoPesquisa(const QString& valor)
{
    const QString aparado = valor.trimmed();
    if (aparado.isEmpty())
        return std::nullopt;
    // A whole number other than zero: the column starts with it.
    if (ClassificaTexto(aparado) == 5)
        return std::pair{valor + QLatin1Char('%'), false};
    // The column contains the text, whatever its case and accents.
    return std::pair{QLatin1Char('%') + PadraoPesquisa(valor) + QLatin1Char('%'), true};
}

bool asciiImprimivel(const QString& texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

QChar maiuscula(QChar c)
{
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 'a' + 'A') : c;
}

} // namespace

ConsultaSql CriaQuerySql(const QString& base, const QString& chave, const QString& valor,
                         const QString& chaveNumerica, bool temWhere)
{
    ConsultaSql c;
    c.sql = base;
    if (!c.sql.isEmpty() && !c.sql.endsWith(QLatin1Char('\n')))
        c.sql += QLatin1Char('\n');
    const QString k = RemoveEspacos(chave);
    const QString juncao = temWhere ? QStringLiteral("And ") : QStringLiteral("Where ");
    if (const auto padrao = padraoPesquisa(valor)) {
        if (padrao->second)
            c.sql += juncao + QStringLiteral("upper(") + k
                     + QStringLiteral(") Like upper (:VALOR_PESQUISA)\n");
        else
            c.sql += juncao + k + QStringLiteral(" Like :VALOR_PESQUISA\n");
        c.valor = padrao->first;
    }
    if (chave == chaveNumerica)
        c.sql += QStringLiteral("Order By cast(") + k + QStringLiteral(" as integer)");
    else
        c.sql += QStringLiteral("Order By ") + chave;
    return c;
}

std::optional<FiltroConsulta> FiltroEmMemoria(const QString& chave, const QString& valor)
{
    const auto padrao = padraoPesquisa(valor);
    if (!padrao || !asciiImprimivel(padrao->first))
        return std::nullopt;
    return FiltroConsulta{RemoveEspacos(chave), padrao->first, padrao->second};
}

bool FiltroConsulta::aceita(const QString& texto) const
{
    // LIKE without an escape character: "%" and "_" are the only wildcards. Each "%" met
    // keeps the place to go back to; a later "%" makes the earlier ones needless.
    const qsizetype n = texto.size();
    const qsizetype m = padrao.size();
    qsizetype i = 0;
    qsizetype j = 0;
    qsizetype estrela = -1;
    qsizetype retorno = 0;
    while (i < n) {
        if (j < m && padrao[j] == QLatin1Char('%')) {
            estrela = j++;
            retorno = i;
        } else if (j < m
                   && (padrao[j] == QLatin1Char('_')
                       || padrao[j] == (maiusculas ? maiuscula(texto[i]) : texto[i]))) {
            ++i;
            ++j;
        } else if (estrela >= 0) {
            j = estrela + 1;
            i = ++retorno;
        } else {
            return false;
        }
    }
    while (j < m && padrao[j] == QLatin1Char('%'))
        ++j;
    return j == m;
}
