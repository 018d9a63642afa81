/*
 * Keeps one process-wide preview hook in a function-local static; preview does nothing while the
 * hook is empty.
 */
#include "reports/Preview.h"

namespace reports {

namespace {
PreviewHook& hook()
{
    static PreviewHook h;
    return h;
}
} // namespace

void setPreviewHook(PreviewHook h)
{
    hook() = std::move(h);
}

bool hasPreviewHook()
{
    return bool(hook());
}

void preview(const ReportDef& report)
{
    if (hook())
        hook()(report);
}

} // namespace reports
