#pragma once

#include "reports/BandedReport.h"

class QPrinter;
class QWidget;
class UserInteraction;

namespace report {

// Shows the report in a print preview window, modal; the user prints it from there, saves
// it as a PDF file (when a port to ask for the file is given) or closes it.
void previewDialog(const ReportDef& report, QWidget* parent = nullptr,
                   UserInteraction* user = nullptr);

// Gives the printer the report's paper, orientation and name, with the page drawn from
// the paper's corner: the report places its own margins.
void preparePrinter(QPrinter& printer, const ReportDef& report);

// Makes previewDialog the preview of every report asked for by core code; with a port,
// the preview offers "Salvar PDF".
void installPreviewDialog(UserInteraction* user = nullptr);

} // namespace report
