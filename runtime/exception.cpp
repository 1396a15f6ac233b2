#include "runtime/exception.h"

#include "runtime/class_descriptor.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"
#include "runtime/throwable.h"

namespace {

int32_t g_pendingOnEntry = 0;
// The exception last reported: an exception nobody checks for would otherwise
// be reported again at every later call. Compared only, never followed.
const void* g_lastReported = nullptr;

}  // namespace

void ThrowException(java_lang_Throwable* throwable) {
  RuntimeContext* ctx = GetRuntimeContext();
  if (!throwable) {
    LogError("ThrowException null");
    return;
  }
  // A stray pointer would get a String written into whatever it points at.
  if (!InstanceOf(throwable, k_java_lang_Throwable)) {
    LogError("ThrowException: class %d is not a Throwable", static_cast<int>(ClassIndexOf(throwable)));
    return;
  }
  if (!ctx) {
    LogError("ThrowException without a runtime context");
    return;
  }
#if CVL_CHECKS
  AssertNothingPending("ThrowException");
#endif
  // The trace String is allocated while the Throwable is held only here; the
  // collector's stack scan keeps it.
  String* trace = BuildStackTrace();
  throwable->stackTrace = trace;
  ctx->m_pendingException = throwable;
  g_lastReported = nullptr;
}

bool PrepareOutOfMemoryError() {
  RuntimeContext* ctx = GetRuntimeContext();
  if (!ctx) return false;
  java_lang_Error* error = New<java_lang_Error>();
  if (!error) return false;
  error->_init_(nullptr);
  // Rooted before the trace text is allocated.
  ctx->m_outOfMemoryError = error;
  error->stackTrace = BuildStackTrace();
  return true;
}

void ThrowOutOfMemory() {
  RuntimeContext* ctx = GetRuntimeContext();
  if (!ctx || !ctx->m_outOfMemoryError) {
    LogError("ThrowOutOfMemory: no out-of-memory error");
    return;
  }
  ctx->m_pendingException = ctx->m_outOfMemoryError;
  g_lastReported = nullptr;
}

java_lang_Throwable* GetPendingException() {
  RuntimeContext* ctx = GetRuntimeContext();
  return ctx ? static_cast<java_lang_Throwable*>(ctx->m_pendingException) : nullptr;
}

int32_t FindCatchHandler(const CatchTableEntry* table) {
  RuntimeContext* ctx = GetRuntimeContext();
  if (!ctx || !table) return -1;
  Object* pending = ctx->m_pendingException;
  if (!pending) return -1;
  const int32_t site = ctx->m_pendingSite;
  for (int32_t i = 0; table[i].m_classIndex != 0; ++i) {
    const CatchTableEntry& entry = table[i];
    if (site < entry.m_firstSite || site >= entry.m_endSite) continue;
    // getInterface first, then the class and its superclasses.
    if (InstanceOf(pending, entry.m_classIndex)) {
      ctx->m_pendingException = nullptr;
      return i;
    }
  }
  return -1;
}

String* BuildStackTrace() {
  char text[kStackTraceBytes];
  BuildStackTraceText(text, kStackTraceBytes);
  return NewString(text);
}

void AssertNothingPending(const char* where) {
  RuntimeContext* ctx = GetRuntimeContext();
  if (!ctx || !ctx->m_pendingException) {
    g_lastReported = nullptr;
    return;
  }
  ++g_pendingOnEntry;
  if (ctx->m_pendingException == g_lastReported) return;
  g_lastReported = ctx->m_pendingException;
  LogError("exception pending on entry to %s", where ? where : "?");
}

int32_t GetPendingOnEntryCount() { return g_pendingOnEntry; }
