#pragma once

#include "reports/BandedReport.h"

class QPrinter;
class QWidget;

namespace report {

// Shows the report in a print preview window, modal; the user prints it from there
// or closes it.
void previewDialog(const ReportDef& report, QWidget* parent = nullptr);

// Gives the printer the report's paper, orientation and name, with the page drawn from
// the paper's corner: the report places its own margins.
void preparePrinter(QPrinter& printer, const ReportDef& report);

// Makes previewDialog the preview of every report asked for by core code.
void installPreviewDialog();

} // namespace report
