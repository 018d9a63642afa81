#pragma once

#include "reports/BandedReport.h"

class QWidget;

namespace report {

// Shows the report in a print preview window, modal; the user prints it from there
// or closes it.
void previewDialog(const ReportDef& report, QWidget* parent = nullptr);

// Makes previewDialog the preview of every report asked for by core code.
void installPreviewDialog();

} // namespace report
