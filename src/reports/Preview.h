#pragma once

#include "reports/BandedReport.h"

#include <functional>

namespace reports {

// Every report is shown in a preview from which the user prints it. Core code asks
// for the preview through this hook: the desktop program installs the print preview
// window (reports/ui/PreviewDialog.h); the command-line tool leaves it empty, and then
// nothing is shown.
using PreviewHook = std::function<void(const ReportDef&)>;

void setPreviewHook(PreviewHook hook);
bool hasPreviewHook();
void preview(const ReportDef& report);

} // namespace reports
