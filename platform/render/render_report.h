#pragma once
// Where the drawing operations report failed checks. The renderer does not
// know the runtime's log; whoever owns the log installs a hook that writes the
// message with its stack trace. Without a hook messages go to standard error.

namespace render {

using RenderReportFn = void (*)(const char* message, void* user);

// Null restores the default.
void SetRenderReport(RenderReportFn fn, void* user);

void ReportRenderError(const char* message);

}  // namespace render
