/*
 * Helpers shared by the report builders: fixed texts and a colour, date and competence formatting,
 * a lookup of the establishment name, a per-code reader that caches its results, and two painting
 * helpers for caption/value pairs and footer lines. LeituraPorCodigo keeps one prepared query and
 * a hash of results, so each code costs at most one database read. The painting helpers draw
 * through ReportPainter in millimetre boxes, and Campo restores the font it changes.
 */
#include "reports/RelatorioComum.h"

#include "db/Query.h"

#include <QPainter>

namespace reports {

QString MensagemSemInformacoes()
{
    return QStringLiteral(
        "ATENÇÃO : Não existem informações a serem impressas com o filtro informado.");
}

QString NomeEstabelecimento(db::Conexao& conexao, db::Transaction* transacao)
{
    db::Query q(conexao, QStringLiteral("select NOME_HOSP from DORV100"), transacao);
    return q.escalar().toString();
}

QString TextoData(const QVariant& valor)
{
    // NULL gives empty text before any conversion is tried.
    if (valor.isNull())
        return QString();
    // A QDateTime keeps only its date part. Anything else goes through toDate(), so a date of 7
    // March 2013 prints as 07/03/2013.
    if (valor.canConvert<QDateTime>() && valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

QString CompetenciaComBarra(const QString& competencia)
{
    // There is no validation: "032013" gives "03" + "/" + "2013". A short text such as "3" gives
    // "3/".
    return competencia.left(2) + QLatin1Char('/') + competencia.mid(2);
}

QColor CinzaRelatorio()
{
    return QColor(0xD8, 0xD8, 0xD8);
}

LeituraPorCodigo::LeituraPorCodigo(db::Conexao& conexao, db::Transaction* transacao,
                                   const QString& sql, const QStringList& colunas)
    : m_query(std::make_unique<db::Query>(conexao, sql, transacao))
    , m_colunas(colunas)
{
    // m_vazia holds one null per column. It is the template copied for every read and is returned
    // for a null code.
    for (qsizetype i = 0; i < colunas.size(); ++i)
        m_vazia.append(QVariant());
}

LeituraPorCodigo::~LeituraPorCodigo() = default;

const QVariantList& LeituraPorCodigo::operator()(const QString& codigo)
{
    // A null code returns the nulls without touching the query or the cache. An empty but non-null
    // code is still looked up.
    if (codigo.isNull())
        return m_vazia;
    // Misses are cached too, so a code with no row also costs only one query.
    const auto lida = m_lidas.constFind(codigo);
    if (lida != m_lidas.constEnd())
        return *lida;
    QVariantList valores = m_vazia;
    // The code is bound to the first positional parameter, whatever its name in sql. Columns are
    // then read by name, in the order of m_colunas.
    m_query->bind(0, codigo);
    m_query->exec();
    if (m_query->next()) {
        for (qsizetype i = 0; i < m_colunas.size(); ++i)
            valores[i] = m_query->value(m_colunas[i]);
    }
    // Closing lets the same prepared query be executed again for the next code.
    m_query->close();
    // Only the first row is used. A code with several rows keeps the first one the server returns.
    return *m_lidas.insert(codigo, valores);
}

void Campo(reports::ReportPainter& rp, const QRectF& caixa, const QString& legenda,
           const QString& valor)
{
    // The painter's current font counts as the normal one. The caption uses a bold copy of it, and
    // the value goes back to it.
    const QFont normal = rp.painter().font();
    QFont negrito = normal;
    negrito.setBold(true);
    rp.setFont(negrito);
    // The caption width decides where the value starts: 0.5 mm of slack on the caption box, then a
    // 1.2 mm gap. For example, a box at left 10 with a 20 mm caption puts the value at 31.2 mm.
    const double largura = rp.textWidthMm(legenda);
    rp.text(QRectF(caixa.left(), caixa.top(), largura + 0.5, caixa.height()), legenda);
    rp.setFont(normal);
    const double x = caixa.left() + largura + 1.2;
    // max(0, …) keeps the value box from a negative width when the caption fills the whole box.
    rp.elidedText(QRectF(x, caixa.top(), std::max(0.0, caixa.right() - x), caixa.height()), valor);
}

void PaginaEData(reports::ReportPainter& rp, const QRectF& linha, int pagina,
                 const QDateTime& agora)
{
    // The offsets are fixed from the line's left edge: the page number in 2–42 mm, the date and
    // time in 45–90 mm.
    rp.text(QRectF(linha.left() + 2, linha.top(), 40, linha.height()),
            QStringLiteral("Página %1").arg(pagina));
    rp.text(QRectF(linha.left() + 45, linha.top(), 45, linha.height()),
            agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

} // namespace reports
