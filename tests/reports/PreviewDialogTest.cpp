#include "reports/Preview.h"
#include "reports/PdfTexto.h"
#include "reports/ui/PreviewDialog.h"

#include <QApplication>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace report;

namespace {

ReportDef paisagem(int linhas)
{
    ReportDef r;
    r.documentTitle = QStringLiteral("Pacientes");
    r.orientation = QPageLayout::Landscape;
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
    preparePrinter(printer, r);
    render(r, printer);

    const QStringList paginas = paginasPdf(printer.outputFileName());
    ASSERT_EQ(paginas.size(), qsizetype(paginate(r).size()));
    EXPECT_GT(paginas.size(), 1);
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("Paciente 60")));
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("Página %1").arg(paginas.size())));
}

TEST(PreviewDialog, TheInstalledHookShowsTheReportInAPrintPreview)
{
    installPreviewDialog();
    QString titulo;
    QTimer::singleShot(0, [&titulo] {
        auto* dialogo = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialogo) {
            titulo = dialogo->windowTitle();
            // ORVA01_TELAS names a folder where a picture of the preview is kept.
            if (const QString telas = qEnvironmentVariable("ORVA01_TELAS"); !telas.isEmpty()) {
                dialogo->resize(1000, 700);
                dialogo->grab().save(QDir(telas).filePath(QStringLiteral("previa.png")));
            }
            dialogo->reject();
        }
    });
    preview(paisagem(5));
    setPreviewHook({});
    EXPECT_EQ(titulo, QStringLiteral("Pacientes"));
}
