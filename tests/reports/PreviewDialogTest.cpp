/*
 * Tests the JanelaPrevia preview dialog on a landscape report built by paisagem. Printing to a PDF
 * printer must give the pages paginate gives, and a page range must print only that range. A
 * report of thousands of pages opens painting only the pages in view, and navigation and zoom must
 * keep the spin box and the page in step. Saving a PDF asks for the file through the interaction
 * object, and the action is absent without one. installPreviewDialog makes preview open the dialog
 * modally.
 */
#include "reports/Preview.h"
#include "reports/PdfTexto.h"
#include "reports/ui/PreviewDialog.h"
#include "support/ScriptedInteraction.h"

#include <QApplication>
#include <QDir>
#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace reports;

namespace {

ReportDef paisagem(int linhas)
{
    ReportDef r;
    r.documentTitle = QStringLiteral("Pacientes");
    r.orientation = QPageLayout::Landscape;
    // QMarginsF takes left, top, right, bottom: 5 mm at the sides and 10 mm at the top and bottom.
    r.marginsMm = QMarginsF(5, 10, 5, 10);
    r.pageHeader.push_back(Band{12, [](ReportPainter& p, const QRectF& b, const BandContext&) {
                                    p.text(b, QStringLiteral("RELATÓRIO DE PACIENTES"),
                                           p.font(12, true));
                                }});
    r.detail.push_back(Band{6,
                            [](ReportPainter& p, const QRectF& b, const BandContext& c) {
                                p.text(b, QStringLiteral("Paciente %1").arg(c.row + 1));
                            },
                            Qt::transparent, QColor(0xD8, 0xD8, 0xD8)});
    r.pageFooter.push_back(Band{8, [](ReportPainter& p, const QRectF& b, const BandContext& c) {
                                    p.text(b, QStringLiteral("Página %1").arg(c.pageNumber),
                                           Qt::AlignRight);
                                }});
    r.rowCount = linhas;
    return r;
}

} // namespace

TEST(PreviewDialog, ThePrinterGetsThePagesThePdfGets)
{
    QTemporaryDir dir;
    const ReportDef r = paisagem(60);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("impresso.pdf")));
    // Each printer is prepared with the report before imprimeEm prints to it.
    preparePrinter(printer, r);
    JanelaPrevia janela(r, nullptr);
    janela.imprimeEm(printer);

    const QStringList paginas = paginasPdf(printer.outputFileName());
    ASSERT_EQ(paginas.size(), qsizetype(paginate(r).size()));
    EXPECT_GT(paginas.size(), 1);
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("Paciente 60")));
    // The last page's footer carries its own number, equal to the page count.
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("Página %1").arg(paginas.size())));

    // A range of pages prints those pages only.
    QPrinter parte(QPrinter::HighResolution);
    parte.setOutputFormat(QPrinter::PdfFormat);
    parte.setOutputFileName(dir.filePath(QStringLiteral("parte.pdf")));
    preparePrinter(parte, r);
    // First and last page are both 2, so a single page is printed.
    janela.imprimeEm(parte, 2, 2);
    const QStringList so = paginasPdf(parte.outputFileName());
    ASSERT_EQ(so.size(), 1);
    EXPECT_TRUE(so.first().contains(QStringLiteral("Página 2")));
}

TEST(PreviewDialog, ThousandsOfPagesOpenPaintingOnlyThePagesInView)
{
    // 30000 rows of 6 mm on landscape pages run to more than 1000 pages.
    const ReportDef r = paisagem(30000);
    JanelaPrevia janela(r, nullptr);
    janela.show();
    // Lets the dialog lay out and paint before the painted pages are counted.
    QApplication::processEvents();
    EXPECT_GT(janela.totalPaginas(), 1000);
    EXPECT_LE(janela.Folhas->paginasPintadas(), 4);
    EXPECT_EQ(janela.paginaAtual(), 1);

    // Jumping to a page updates the spin box as well.
    janela.irPara(500);
    QApplication::processEvents();
    EXPECT_EQ(janela.paginaAtual(), 500);
    EXPECT_EQ(janela.edtPagina->value(), 500);
    EXPECT_LE(janela.Folhas->paginasPintadas(), 8);

    // Zooming keeps the page in view; the list shows the step.
    janela.defineZoom(2);
    QApplication::processEvents();
    EXPECT_EQ(janela.paginaAtual(), 500);
    EXPECT_EQ(janela.cbZoom->currentText(), QStringLiteral("200%"));
    // Setting the spin box navigates too, here to the last page.
    janela.edtPagina->setValue(janela.totalPaginas());
    EXPECT_EQ(janela.paginaAtual(), janela.totalPaginas());
}

TEST(PreviewDialog, SavePdfAsksForTheFileAndWritesEveryPage)
{
    QTemporaryDir dir;
    const ReportDef r = paisagem(60);
    ScriptedInteraction user;
    // Given without an extension; the saved file is expected at this name plus ".pdf".
    const QString arquivo = dir.filePath(QStringLiteral("salvo"));
    user.arquivos.enqueue(arquivo);
    JanelaPrevia janela(r, &user);
    auto* salvar = janela.findChild<QAction*>(QStringLiteral("SalvarPdf"));
    ASSERT_TRUE(salvar);
    salvar->trigger();
    EXPECT_EQ(paginasPdf(arquivo + QStringLiteral(".pdf")).size(), qsizetype(paginate(r).size()));
    // The message shown after saving names the file written.
    EXPECT_TRUE(user.textos().join(u' ').contains(QStringLiteral("salvo.pdf")));

    // Without a port there is nothing to ask with, so no such command.
    JanelaPrevia semPorta(r, nullptr);
    EXPECT_FALSE(semPorta.findChild<QAction*>(QStringLiteral("SalvarPdf")));
}

TEST(PreviewDialog, TheInstalledHookShowsTheReportInThePreview)
{
    installPreviewDialog();
    QString titulo;
    // Fires inside the modal loop that preview starts; reject closes the dialog so preview
    // returns.
    QTimer::singleShot(0, [&titulo] {
        auto* janela = qobject_cast<JanelaPrevia*>(QApplication::activeModalWidget());
        if (janela) {
            titulo = janela->windowTitle();
            // ORVA01_TELAS names a folder where a picture of the preview is kept.
            if (const QString telas = qEnvironmentVariable("ORVA01_TELAS"); !telas.isEmpty()) {
                // A normal window state and a fixed size give a picture of known dimensions.
                janela->setWindowState(Qt::WindowNoState);
                janela->resize(1000, 700);
                QApplication::processEvents();
                janela->grab().save(QDir(telas).filePath(QStringLiteral("previa.png")));
            }
            janela->reject();
        }
    });
    preview(paisagem(5));
    // installPreviewDialog leaves its hook in place, so it is cleared here.
    setPreviewHook({});
    EXPECT_EQ(titulo, QStringLiteral("Pacientes"));
}
