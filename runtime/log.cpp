/*
 * Formats messages into a stack buffer and hands each finished line to one process-wide sink, or
 * to stdout. Errors follow their message with the trace names kept in the runtime context, walked
 * from the top index down. The context is looked up on each call; while it is null, pushes and
 * pops do nothing and a trace is just its heading.
 */
#include "runtime/log.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/runtime_context.h"

namespace {

LogSink g_sink = nullptr;
void* g_sinkUser = nullptr;

void WriteLine(const char* line) {
  if (g_sink) {
    g_sink(line, g_sinkUser);
    return;
  }
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
}

void VLog(const char* format, va_list args) {
  char line[kLogLineBytes];
  std::vsnprintf(line, sizeof line, format, args);
  WriteLine(line);
}

}  // namespace

void LogMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VLog(format, args);
  va_end(args);
}

void LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VLog(format, args);
  va_end(args);
  PrintStackTrace();
}

void SetLogSink(LogSink sink, void* user) {
  g_sink = sink;
  g_sinkUser = user;
}

void PushTraceName(const char* name) {
  RuntimeContext* ctx = GetRuntimeContext();
  if (!ctx || ctx->m_traceDepth >= kTraceNameCapacity) return;
  // Keeps the pointer, not a copy, so the characters must stay valid until the name is popped.
  ctx->m_traceNames[ctx->m_traceDepth++] = name;
}

void PopTraceName() {
  RuntimeContext* ctx = GetRuntimeContext();
  if (ctx && ctx->m_traceDepth > 0) --ctx->m_traceDepth;
}

void WriteStackTrace() {
  WriteLine("stacktrace:");
  RuntimeContext* ctx = GetRuntimeContext();
  if (!ctx) return;
  for (int32_t i = ctx->m_traceDepth - 1; i >= 0; --i) WriteLine(ctx->m_traceNames[i]);
}

void PrintStackTrace() { WriteStackTrace(); }

int32_t BuildStackTraceText(char* out, int32_t capacity) {
  if (capacity <= 0) return 0;
  int32_t used = std::snprintf(out, capacity, "stacktrace:\n");
  if (used >= capacity) return capacity - 1;
  RuntimeContext* ctx = GetRuntimeContext();
  for (int32_t i = ctx ? ctx->m_traceDepth - 1 : -1; i >= 0; --i) {
    int32_t n = std::snprintf(out + used, capacity - used, "%s\n", ctx->m_traceNames[i]);
    // snprintf returns the untruncated length. With capacity 16 the heading uses 12, so "run\n"
    // gives 4 >= 4: only "run" fits and 15 is returned.
    if (n >= capacity - used) return capacity - 1;
    used += n;
  }
  return used;
}
