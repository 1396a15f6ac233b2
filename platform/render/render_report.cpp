/*
 * Hands each message and the installed user pointer to one process-wide hook, or prints it as a
 * line on standard error.
 */
#include "platform/render/render_report.h"

#include <cstdio>

namespace render {
namespace {

RenderReportFn g_report = nullptr;
void* g_reportUser = nullptr;

}  // namespace

void SetRenderReport(RenderReportFn fn, void* user) {
  g_report = fn;
  g_reportUser = user;
}

void ReportRenderError(const char* message) {
  if (g_report != nullptr) {
    g_report(message, g_reportUser);
  } else {
    std::fprintf(stderr, "%s\n", message);
  }
}

}  // namespace render
