#pragma once
// Upper bound of the collector's conservative scan of the main thread's stack.
// Whoever owns main() records a position in its own frame before anything allocates.

void RecordStackTop(void* top);
void* GetStackTop();
