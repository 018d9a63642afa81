#include "reports/ui/PreviewDialog.h"

#include "reports/Preview.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace report {

void preparePrinter(QPrinter& printer, const ReportDef& report)
{
    printer.setFullPage(true);
    printer.setDocName(report.documentTitle);
    printer.setPageLayout(QPageLayout(report.pageSize, report.orientation, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
}

void previewDialog(const ReportDef& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, report);
    QPrintPreviewDialog dialog(&printer, parent ? parent : QApplication::activeWindow());
    dialog.setWindowTitle(report.documentTitle);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* p) { render(report, *p); });
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
}

void installPreviewDialog()
{
    setPreviewHook([](const ReportDef& r) { previewDialog(r); });
}

} // namespace report
