#include "runtime/stack_top.h"

namespace {
void* g_stackTop = nullptr;  // a native address, never a managed reference
}

void RecordStackTop(void* top) { g_stackTop = top; }
void* GetStackTop() { return g_stackTop; }
