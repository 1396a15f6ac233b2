#include "classlib/java_lang/runtime.h"

#include "runtime/new_object.h"
#include "runtime/runtime_context.h"
#include "runtime/virtual_memory_manager.h"

namespace {

using Statics = BoundStatics<java_lang_Runtime_Statics>;

int64_t HeapSize(const VirtualMemoryManager* heap) { return heap ? heap->GetHeapSize() : 0; }
int64_t HeapUsed(const VirtualMemoryManager* heap) { return heap ? heap->GetHeapUsed() : 0; }

}  // namespace

void java_lang_Runtime::StaticInit() {
  java_lang_Runtime_Statics* statics = Statics::Get("java_lang_Runtime");
  if (!statics) return;
  statics->runtime = New<java_lang_Runtime>();
}

java_lang_Runtime* java_lang_Runtime::getRuntime() {
  java_lang_Runtime_Statics* statics = Statics::Get("java_lang_Runtime");
  return statics ? statics->runtime : nullptr;
}

int64_t java_lang_Runtime::totalMemory() {
  RuntimeContext* ctx = GetRuntimeContext();
  if (!ctx) return 0;
  return HeapSize(ctx->m_objectHeap) + HeapSize(ctx->m_bufferHeap);
}

int64_t java_lang_Runtime::freeMemory() {
  RuntimeContext* ctx = GetRuntimeContext();
  if (!ctx) return 0;
  return totalMemory() - HeapUsed(ctx->m_objectHeap) - HeapUsed(ctx->m_bufferHeap);
}
