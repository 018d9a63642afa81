#include "shell/ConsultaSql.h"

namespace {

// A whole number other than zero that does not start with a blank, read the way the
// integer parser of the original platform reads it (sign, "$"/"0x"/"x" for hex).
bool inteiroNaoNulo(const QString& t)
{
    if (t.isEmpty() || t.front() == QLatin1Char(' '))
        return false;
    QString n = t;
    if (n.front() == QLatin1Char('+') || n.front() == QLatin1Char('-'))
        n.remove(0, 1);
    int base = 10;
    if (n.startsWith(QLatin1Char('$')) || n.startsWith(QLatin1Char('x'))
        || n.startsWith(QLatin1Char('X'))) {
        base = 16;
        n.remove(0, 1);
    } else if (n.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        n.remove(0, 2);
    }
    if (n.isEmpty())
        return false;
    for (QChar c : n) {
        const bool hex = base == 16
                         && ((c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                             || (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !hex)
            return false;
    }
    bool ok = false;
    const qint64 v = n.toLongLong(&ok, base);
    if (!ok) {
        // The one value whose magnitude does not fit as positive.
        return t.front() == QLatin1Char('-') && base == 10
               && n == QLatin1String("9223372036854775808");
    }
    return v != 0;
}

QString semEspacos(QString t)
{
    return t.remove(QLatin1Char(' '));
}

} // namespace

QString PadraoPesquisaConsulta(const QString& texto)
{
    static const QString acentos = QStringLiteral("ªºÀÁÂÃÇÈÉÊÌÍÎÓÔÕÚàáâãçèéêìíîóôõú");
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            r.append(QChar(c.unicode() - 32));
        else if (acentos.contains(c))
            r.append(QLatin1Char('_'));
        else
            r.append(c);
    }
    return r;
}

ConsultaSql CriaQuerySql(const QString& base, const QString& chave, const QString& valor,
                         const QString& chaveNumerica, bool temWhere)
{
    ConsultaSql c;
    c.sql = base;
    if (!c.sql.isEmpty() && !c.sql.endsWith(QLatin1Char('\n')))
        c.sql += QLatin1Char('\n');
    const QString k = semEspacos(chave);
    const QString aparado = valor.trimmed();
    const QString juncao = temWhere ? QStringLiteral("And ") : QStringLiteral("Where ");
    if (!aparado.isEmpty()) {
        if (inteiroNaoNulo(aparado)) {
            // The column starts with the number.
            c.sql += juncao + k + QStringLiteral(" Like :VALOR_PESQUISA\n");
            c.valor = valor + QLatin1Char('%');
        } else {
            // The column contains the text, whatever its case and accents.
            c.sql += juncao + QStringLiteral("upper(") + k
                     + QStringLiteral(") Like upper (:VALOR_PESQUISA)\n");
            c.valor = QLatin1Char('%') + PadraoPesquisaConsulta(valor) + QLatin1Char('%');
        }
    }
    if (chave == chaveNumerica)
        c.sql += QStringLiteral("Order By cast(") + k + QStringLiteral(" as integer)");
    else
        c.sql += QStringLiteral("Order By ") + chave;
    return c;
}
