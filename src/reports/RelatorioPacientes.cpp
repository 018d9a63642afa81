/*
 * Builds the landscape patient list. The rows are read once, inside a transaction, into a
 * DadosPacientes held by a shared pointer that every band lambda captures, so the data lives as
 * long as the report definition does. Captions, fields and widths all come from the single Colunas
 * table. That table drives the query's reads, the column header and the detail rows alike, so a
 * column is added or resized in one place.
 */
#include "reports/RelatorioPacientes.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "reports/RelatorioComum.h"

#include <array>
#include <memory>
#include <vector>

namespace reports {

using reports::Band;
using reports::BandContext;
using reports::ReportPainter;

namespace {

// Captions, the columns they print and their widths in mm (the landscape page less the
// 5 mm margins: 287 mm).
struct Coluna
{
    const char* legenda;
    const char* campo;
    double largura;
};
// The widths add up to 25+84+62+13+36+10+27+30 = 287 mm. The last entry must stay the birth date,
// because the reader formats only the last column as a date.
constexpr std::array<Coluna, 8> Colunas{{
    {"Pront", "PRONT", 25},
    {"Nome", "NOME", 84},
    {"Endereço", "LOGR", 62},
    {"Núm", "NUMERO", 13},
    {"Compl", "COMPL", 36},
    {"UF", "UF", 10},
    {"CEP", "CEP", 27},
    {"Dt.Nasc.", "DT_NASC", 30},
}};

using LinhaPaciente = std::array<QString, Colunas.size()>;

struct DadosPacientes
{
    QString hospital;
    std::vector<LinhaPaciente> linhas;
};

// Paints one text per column, from the band's left edge.
template <class Texto> void colunas(ReportPainter& rp, const QRectF& b, const Texto& texto)
{
    double x = b.left();
    for (size_t i = 0; i < Colunas.size(); ++i) {
        // Each cell is inset 1 mm on both sides, and its text is elided within it.
        rp.elidedText(QRectF(x + 1, b.top(), Colunas[i].largura - 2, b.height()), texto(i));
        x += Colunas[i].largura;
    }
}

} // namespace

reports::ReportDef RelatorioPacientes(db::Conexao& conexao, const QString& inicial,
                                      const QString& final, const QDateTime& agora)
{
    auto dados = std::make_shared<DadosPacientes>();
    {
        db::Transaction transacao(conexao);
        db::Query q(conexao,
                    QStringLiteral("select * from DORV200 \nWhere Pront >= :inicial\n"
                                   "  And Pront <= :final\n  Order by Nome"),
                    &transacao);
        // Blanks around the typed bounds are dropped before binding.
        q.bind(QStringLiteral("inicial"), inicial.trimmed());
        q.bind(QStringLiteral("final"), final.trimmed());
        q.exec();
        while (q.next()) {
            LinhaPaciente l;
            for (size_t i = 0; i < Colunas.size(); ++i) {
                const QVariant v = q.value(QLatin1String(Colunas[i].campo));
                // The last column goes through TextoData to print as dd/MM/yyyy. The others print
                // their text form, which is empty for NULL.
                l[i] = i + 1 == Colunas.size() ? TextoData(v) : v.toString();
            }
            dados->linhas.push_back(std::move(l));
        }
        q.close();
        // The establishment name is read in the same transaction, after the list's query is
        // closed.
        dados->hospital = NomeEstabelecimento(conexao, &transacao);
    }

    reports::ReportDef r;
    r.documentTitle = QStringLiteral("RELATÓRIO DE PACIENTES");
    r.orientation = QPageLayout::Landscape;
    r.marginsMm = QMarginsF(5, 8, 5, 8);
    r.font = QFont(QStringLiteral("Arial"), 8);
    // rowCount is the number of detail rows. The detail band reads linhas at c.row, counting from
    // 0.
    r.rowCount = int(dados->linhas.size());

    r.pageHeader.push_back(Band{16,
                                [dados](ReportPainter& rp, const QRectF& b, const BandContext&) {
                                    rp.text(QRectF(b.left(), b.top() + 1, b.width(), 7),
                                            QStringLiteral("RELATÓRIO DE PACIENTES"),
                                            rp.font(12, true), Qt::AlignCenter);
                                    rp.text(QRectF(b.left(), b.top() + 8, b.width(), 6),
                                            dados->hospital, rp.font(10, true), Qt::AlignCenter);
                                },
                                CinzaRelatorio()});
    r.columnHeader.push_back(
        Band{6, [](ReportPainter& rp, const QRectF& b, const BandContext&) {
                 rp.setFont(rp.font(8, true));
                 colunas(rp, b, [](size_t i) { return QString::fromUtf8(Colunas[i].legenda); });
                 rp.line(b.bottomLeft(), b.bottomRight(), 0.2);
             }});
    r.detail.push_back(Band{5,
                            [dados](ReportPainter& rp, const QRectF& b, const BandContext& c) {
                                // at() checks the index against the rows read above.
                                const LinhaPaciente& l = dados->linhas.at(size_t(c.row));
                                colunas(rp, b, [&l](size_t i) { return l[i]; });
                            },
                            Qt::white, CinzaRelatorio()});
    r.pageFooter.push_back(
        Band{8, [dados, agora](ReportPainter& rp, const QRectF& b, const BandContext& c) {
                 rp.line(b.topLeft(), b.topRight(), 0.2);
                 PaginaEData(rp, b, c.pageNumber, agora);
                 // The total starts 120 mm in and is right-aligned 2 mm short of the band's right
                 // edge, clear of the page number and date that PaginaEData puts within the first
                 // 90 mm.
                 rp.text(QRectF(b.left() + 120, b.top(), b.width() - 122, b.height()),
                         QStringLiteral("Total de Geral de Pacientes ")
                             + QString::number(dados->linhas.size()),
                         rp.font(8, true), Qt::AlignRight | Qt::AlignVCenter);
             }});
    return r;
}

} // namespace reports
