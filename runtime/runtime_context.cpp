#include "runtime/runtime_context.h"

namespace {
RuntimeContext* g_context = nullptr;
}

RuntimeContext* GetRuntimeContext() { return g_context; }
void SetRuntimeContext(RuntimeContext* context) { g_context = context; }
