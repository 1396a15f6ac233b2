/*
 * Routes the renderer's error reports to LogError.
 */
#include "platform/natives/render_log.h"

#include "platform/render/render_report.h"
#include "runtime/log.h"

namespace {

// Passing the message as an argument prints a % in it literally.
void LogRenderError(const char* message, void*) { LogError("%s", message ? message : ""); }

}  // namespace

void InstallRenderLog() { render::SetRenderReport(&LogRenderError, nullptr); }

void RemoveRenderLog() { render::SetRenderReport(nullptr, nullptr); }
