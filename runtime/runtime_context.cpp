/*
 * Defines the process-wide context pointer, null until SetRuntimeContext stores one.
 */
#include "runtime/runtime_context.h"

namespace runtime_context_detail {
RuntimeContext* g_context = nullptr;
}

void SetRuntimeContext(RuntimeContext* context) { runtime_context_detail::g_context = context; }
