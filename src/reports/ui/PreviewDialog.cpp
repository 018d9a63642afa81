#include "reports/ui/PreviewDialog.h"

#include "reports/Preview.h"
#include "shell/Guard.h"
#include "shell/UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>

namespace report {

void preparePrinter(QPrinter& printer, const ReportDef& report)
{
    printer.setFullPage(true);
    printer.setDocName(report.documentTitle);
    printer.setPageLayout(QPageLayout(report.pageSize, report.orientation, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
}

namespace {

// "Salvar PDF" at the end of the preview's tool bar: the same pages in a file.
void acrescentaSalvarPdf(QPrintPreviewDialog& dialog, const ReportDef& report,
                         UserInteraction& user)
{
    auto* barra = dialog.findChild<QToolBar*>();
    if (!barra)
        return;
    barra->addSeparator();
    QAction* salvar = barra->addAction(dialog.style()->standardIcon(QStyle::SP_DialogSaveButton),
                                       QStringLiteral("Salvar PDF"));
    salvar->setObjectName(QStringLiteral("SalvarPdf"));
    salvar->setToolTip(QStringLiteral("Salvar o relatório em um arquivo PDF"));
    salvar->setShortcut(QKeySequence::Save);
    QObject::connect(salvar, &QAction::triggered, &dialog, [&report, &user] {
        guard(user, [&] {
            QString arquivo = user.escolheArquivoGravacao(
                QStringLiteral("Salvar relatório"), QStringLiteral("Arquivos PDF (*.pdf)"),
                report.documentTitle + QStringLiteral(".pdf"));
            if (arquivo.isEmpty())
                return;
            if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                arquivo += QStringLiteral(".pdf");
            savePdf(report, arquivo);
            user.information(QStringLiteral("O relatório foi salvo em ") + arquivo);
        });
    });
}

} // namespace

void previewDialog(const ReportDef& report, QWidget* parent, UserInteraction* user)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, report);
    QPrintPreviewDialog dialog(&printer, parent ? parent : QApplication::activeWindow());
    dialog.setWindowTitle(report.documentTitle);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* p) { render(report, *p); });
    if (user)
        acrescentaSalvarPdf(dialog, report, *user);
    if (report.zoomPreview > 0) {
        if (auto* pagina = dialog.findChild<QPrintPreviewWidget*>())
            pagina->setZoomFactor(report.zoomPreview);
    }
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
}

void installPreviewDialog(UserInteraction* user)
{
    setPreviewHook([user](const ReportDef& r) { previewDialog(r, nullptr, user); });
}

} // namespace report
