#include "runtime/raw_memory.h"

#include <cstdlib>
#include <cstring>

#include "runtime/exception.h"
#include "runtime/heap_settings.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/virtual_memory_manager.h"

namespace {

VirtualMemoryManager* ObjectHeap() {
  RuntimeContext* ctx = GetRuntimeContext();
  return ctx ? ctx->m_objectHeap : nullptr;
}

VirtualMemoryManager* BufferHeap() {
  RuntimeContext* ctx = GetRuntimeContext();
  return ctx ? ctx->m_bufferHeap : nullptr;
}

// Buffer heap, else the system allocator; zeroed. Null when both fail.
void* AllocZeroedBuffer(int64_t size) {
  if (VirtualMemoryManager* heap = BufferHeap()) {
    if (void* block = heap->Malloc(size)) {
      std::memset(block, 0, static_cast<size_t>(size));
      return block;
    }
  }
  // A negative or absurd size is a corrupt request, not something to pass on.
  if (size < 0 || size > kMallocFallbackCapBytes) return nullptr;
  return std::calloc(1, size > 0 ? static_cast<size_t>(size) : 1);
}

// Most object records are a few words: zeroed inline, without a call, in
// 16-byte stores that may overlap. The heap's payloads are whole words, so
// the last one may be written whole.
void ZeroRecord(void* block, int64_t size) {
  constexpr int64_t kInlineBytes = 64;
  if (size > kInlineBytes) {
    std::memset(block, 0, static_cast<size_t>(size));
    return;
  }
  auto* b = static_cast<uint8_t*>(block);
  const int64_t bytes = (size + 7) & ~int64_t{7};
  if (bytes < 16) {
    if (bytes == 8) std::memset(b, 0, 8);
    return;
  }
  std::memset(b, 0, 16);
  std::memset(b + bytes - 16, 0, 16);
  if (bytes > 32) {
    std::memset(b + 16, 0, 16);
    std::memset(b + bytes - 32, 0, 16);
  }
}

// An allocation reached with an exception pending means a check forgotten on
// the way here: the checking builds say so at once.
void CheckNothingPending(const char* where) {
#if CVL_CHECKS
  AssertNothingPending(where);
#else
  (void)where;
#endif
}

}  // namespace

void* cvl_malloc(int64_t size) {
  CheckNothingPending("cvl_malloc");
  void* block = AllocZeroedBuffer(size);
  if (!block) LogError("cvl_malloc returned null");
  return block;
}

void cvl_free(void* block) {
  if (!block) {
    LogError("cvl_free null");
    return;
  }
  // An arena address never reaches free(): a refused heap free is already logged.
  if (VirtualMemoryManager* heap = BufferHeap(); heap && heap->Contains(block)) {
    heap->Free(block);
    return;
  }
  if (VirtualMemoryManager* heap = ObjectHeap(); heap && heap->Contains(block)) {
    heap->Free(block);
    return;
  }
  std::free(block);
}

void* AllocObject(int64_t size, int32_t raw) {
  if (raw) return cvl_malloc(size);
  CheckNothingPending("AllocObject");
  RuntimeContext* ctx = GetRuntimeContext();
  VirtualMemoryManager* heap = ctx ? ctx->m_objectHeap : nullptr;
  void* block = heap ? heap->Malloc(size) : nullptr;
  if (!block) {
    LogError("Malloc returned null");
    return nullptr;
  }
  ZeroRecord(block, size);
  if (ctx->m_objectManager) ctx->m_objectManager->AddObject(block);
  return block;
}

void* AllocArrayData(int32_t elementSize, int32_t length) {
  CheckNothingPending("AllocArrayData");
  if (length < 1) return nullptr;
  void* block = nullptr;
  if (elementSize > 0) block = AllocZeroedBuffer(int64_t{elementSize} * length);
  if (!block) {
    LogMessage("cvl_malloc returned null");
    LogError("allocBuffer=null");
  }
  return block;
}

void SetBufferRelocPointer(Object* obj, void* fieldAddress) {
  (void)obj;  // the field's address is what the heap records
  if (!fieldAddress) {
    LogError("SetBufferRelocPointer: no field");
    return;
  }
  void* block;
  std::memcpy(&block, fieldAddress, sizeof block);
  VirtualMemoryManager* heap = BufferHeap();
  if (block && heap && heap->Contains(block)) heap->setFragmentRelocPointer(block, fieldAddress);
}

void deleteMemory(void* block) {
  if (!block) LogError("deleteMemory null");
  cvl_free(block);
}
