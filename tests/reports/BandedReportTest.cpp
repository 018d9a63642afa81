/*
 * Tests the banded report engine. paginate places page header, title, detail rows, summary and
 * page footer bands on pages of a given height in millimetres, and savePdf renders them. The
 * rendered PDF is read back as text through pdftotext to compare totals and band text page by
 * page. listagem builds a listing with deterministic quantities and a footer showing the page
 * total and the grand total, and contaBandas counts the bands of one kind on a page. Further tests
 * cover a value set in beforePrint, an unwritable path, replacing an old file with owner-only
 * permissions, and the preview hook.
 */
#include "reports/BandedReport.h"
#include "reports/Preview.h"
#include "reports/PdfTexto.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reports;

namespace {

// A listing of quantities with page and grand totals in the footer: the shape of the
// consolidated attendance report.
ReportDef listagem(int linhas, std::vector<int>* quantidades)
{
    // Quantities fall in 1..13, e.g. row 0 gives 1, row 1 gives 8, and row 2 gives 15 % 13 + 1 =
    // 3.
    for (int i = 0; i < linhas; ++i)
        quantidades->push_back((i * 7) % 13 + 1);
    // Captures the caller's vector by pointer, so that vector must outlive the report whose bands
    // read it while painting.
    auto qt = [quantidades](int row) { return double(quantidades->at(row)); };

    ReportDef r;
    r.documentTitle = QStringLiteral("Listagem");
    r.pageHeader.push_back(Band{15,
                                [](ReportPainter& p, const QRectF& b, const BandContext&) {
                                    p.text(b, QStringLiteral("CABEÇALHO"), Qt::AlignCenter);
                                },
                                QColor(0xD8, 0xD8, 0xD8)});
    r.title.push_back(Band{10, [](ReportPainter& p, const QRectF& b, const BandContext&) {
                               p.text(b, QStringLiteral("TÍTULO DA LISTAGEM"));
                           }});
    r.detail.push_back(
        Band{8,
             [qt](ReportPainter& p, const QRectF& b, const BandContext& c) {
                 p.text(b, QStringLiteral("Linha %1 quantidade %2").arg(c.row + 1).arg(qt(c.row)));
             },
             Qt::transparent, QColor(0xD8, 0xD8, 0xD8)});
    r.summary.push_back(Band{10, [](ReportPainter& p, const QRectF& b, const BandContext&) {
                                 p.text(b, QStringLiteral("FIM DA LISTAGEM"));
                             }});
    r.pageFooter.push_back(
        Band{12,
             [qt](ReportPainter& p, const QRectF& b, const BandContext& c) {
                 // The page total sums only the rows placed on this page, through c.page->sum. The
                 // grand total sums every row up to rowCount, so it is the same on each page.
                 p.text(b, QStringLiteral("Página %1 Total da Pág. %2 Total Geral %3")
                               .arg(c.pageNumber)
                               .arg(c.page->sum(qt))
                               .arg(sumRows(c.rowCount, qt)));
             },
             QColor(0xD8, 0xD8, 0xD8)});
    // Tells paginate how many detail rows to place; the detail band is drawn once per row.
    r.rowCount = linhas;
    return r;
}

int contaBandas(const Page& p, BandKind tipo)
{
    return int(std::count_if(p.bands.begin(), p.bands.end(),
                             [tipo](const PlacedBand& b) { return b.kind == tipo; }));
}

} // namespace

TEST(Paginate, LongListFillsPagesInOrderWithHeadersAndFootersOnEach)
{
    std::vector<int> qts;
    const ReportDef r = listagem(100, &qts);
    const std::vector<Page> pages = paginate(r, 297);

    // A4, 10 mm margins: 277 mm less header 15 and footer 12 leaves 250, the title 10 on
    // the first page: 30 rows there, 31 on the next ones.
    ASSERT_EQ(pages.size(), 4u);
    // 30 + 31 + 31 = 92 rows fill three pages. The remaining 8 rows (64 mm) and the 10 mm summary
    // fit on the fourth.
    EXPECT_EQ(pages[0].rows.size(), 30u);
    EXPECT_EQ(pages[1].rows.size(), 31u);

    // Counts rows across pages, so each row must appear exactly once and in order.
    int esperada = 0;
    for (const Page& p : pages) {
        EXPECT_EQ(contaBandas(p, BandKind::PageHeader), 1);
        EXPECT_EQ(contaBandas(p, BandKind::PageFooter), 1);
        EXPECT_EQ(contaBandas(p, BandKind::Title), p.number == 1 ? 1 : 0);
        EXPECT_EQ(contaBandas(p, BandKind::Summary), p.number == int(pages.size()) ? 1 : 0);
        for (int row : p.rows)
            EXPECT_EQ(row, esperada++);
        // Nothing overlaps the footer, and the footer ends at the bottom margin.
        double fimCorpo = 0;
        for (const PlacedBand& b : p.bands) {
            if (b.kind == BandKind::PageFooter)
                EXPECT_DOUBLE_EQ(b.topMm + b.heightMm, 287);
            else
                fimCorpo = std::max(fimCorpo, b.topMm + b.heightMm);
        }
        // The body must end where the 12 mm footer starts; 1e-9 allows for floating-point error.
        EXPECT_LE(fimCorpo, 287 - 12 + 1e-9);
    }
    EXPECT_EQ(esperada, 100);
}

TEST(Paginate, EdgeCases)
{
    struct Caso
    {
        const char* nome;
        int linhas;
        double alturaDetalhe;
        size_t paginas;
    };
    const Caso casos[] = {
        {"no records: one page with header, title, summary, footer", 0, 8, 1},
        {"the summary that does not fit goes to a page of its own", 31, 8, 2},
        {"a record taller than a page still gets a page each, the summary one after", 3, 400, 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<int> qts;
        ReportDef r = listagem(c.linhas, &qts);
        // Only the detail height changes between cases; the other bands keep listagem's heights.
        r.detail[0].heightMm = c.alturaDetalhe;
        const std::vector<Page> pages = paginate(r, 297);
        EXPECT_EQ(pages.size(), c.paginas);
        // Whatever the row count, the summary ends up on the last page.
        EXPECT_EQ(contaBandas(pages.back(), BandKind::Summary), 1);
    }
}

TEST(Paginate, LandscapeUsesTheShortSide)
{
    std::vector<int> qts;
    ReportDef r = listagem(100, &qts);
    r.orientation = QPageLayout::Landscape;
    EXPECT_DOUBLE_EQ(r.paperSizeMm().height(), 210);
    // Without an explicit height, paginate uses the orientation's paper height, 210 mm here, so
    // the same 100 rows need more pages.
    EXPECT_GT(paginate(r).size(), paginate(r, 297).size());
}

TEST(Render, PdfShowsPageTotalsRestartingAndTheSameGrandTotal)
{
    QTemporaryDir dir;
    std::vector<int> qts;
    const ReportDef r = listagem(100, &qts);
    const QString arquivo = dir.filePath(QStringLiteral("listagem.pdf"));
    savePdf(r, arquivo);
    // Copies the PDF to ORVA01_PDFS when that variable is set.
    guardaParaVer(arquivo);

    const QStringList paginas = paginasPdf(arquivo);
    const std::vector<Page> pages = paginate(r);
    // pdftotext must yield one text page per paginated page.
    ASSERT_EQ(paginas.size(), qsizetype(pages.size()));

    const int geral = std::accumulate(qts.begin(), qts.end(), 0);
    const QRegularExpression rodape(
        QStringLiteral(R"(Página (\d+) Total da Pág\. (\d+) Total Geral (\d+))"));
    for (const Page& p : pages) {
        const QString texto = paginas[p.number - 1];
        const auto m = rodape.match(texto);
        ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
        int daPagina = 0;
        // Recomputes the page total from the rows paginate placed, to compare with the printed
        // footer.
        for (int row : p.rows) {
            daPagina += qts[row];
            EXPECT_TRUE(texto.contains(QStringLiteral("Linha %1 quantidade").arg(row + 1)));
        }
        EXPECT_EQ(m.captured(1).toInt(), p.number);
        EXPECT_EQ(m.captured(2).toInt(), daPagina);
        EXPECT_EQ(m.captured(3).toInt(), geral);
        EXPECT_TRUE(texto.contains(QStringLiteral("CABEÇALHO")));
    }
    EXPECT_TRUE(paginas.first().contains(QStringLiteral("TÍTULO DA LISTAGEM")));
    EXPECT_FALSE(paginas[1].contains(QStringLiteral("TÍTULO DA LISTAGEM")));
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("FIM DA LISTAGEM")));
}

TEST(Render, ValuesComputedWhilePrintingAndAnUnwritablePath)
{
    QTemporaryDir dir;
    int lido = 0;
    ReportDef r;
    // beforePrint runs before the title is painted, so the title shows 42 and not 0.
    r.beforePrint = [&lido] { lido = 42; };
    r.title.push_back(Band{10, [&lido](ReportPainter& p, const QRectF& b, const BandContext&) {
                               p.text(b, QStringLiteral("Valor = %1").arg(lido));
                           }});
    const QString arquivo = dir.filePath(QStringLiteral("valor.pdf"));
    savePdf(r, arquivo);
    EXPECT_TRUE(paginasPdf(arquivo).value(0).contains(QStringLiteral("Valor = 42")));

    // A path under missing folders makes savePdf throw instead of failing quietly.
    EXPECT_THROW(savePdf(r, dir.filePath(QStringLiteral("nao/existe/valor.pdf"))),
                 std::runtime_error);
}

TEST(Preview, WithoutAHookNothingIsShownAndWithOneTheReportGoesToIt)
{
    ReportDef r;
    r.documentTitle = QStringLiteral("Relatório");
    // With an empty hook, preview does nothing.
    setPreviewHook({});
    preview(r); // the command-line tool: nothing happens
    QStringList vistos;
    setPreviewHook([&vistos](const ReportDef& d) { vistos << d.documentTitle; });
    preview(r);
    // The hook is cleared so later tests start without it.
    setPreviewHook({});
    EXPECT_EQ(vistos, QStringList{QStringLiteral("Relatório")});
}

TEST(Render, SavedPdfReplacesAnOldFileWhollyAndIsForItsOwnerOnly)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("relatorio.pdf"));
    {
        QFile antigo(arquivo);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        // The old file is longer than the new report, so leftover bytes would show in the size
        // check.
        antigo.write(QByteArray(500000, 'x')); // longer than the new pages
    }
    // Adds read-for-others; the saved file must not keep it.
    QFile::setPermissions(arquivo, QFile::permissions(arquivo) | QFileDevice::ReadOther);
    std::vector<int> qts;
    savePdf(listagem(5, &qts), arquivo);
    EXPECT_EQ(paginasPdf(arquivo).size(), 1);
    EXPECT_LT(QFileInfo(arquivo).size(), 500000);
    EXPECT_EQ(QFileInfo(arquivo).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadUser
                                                    | QFileDevice::WriteUser);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("relatorio.pdf")});
}
