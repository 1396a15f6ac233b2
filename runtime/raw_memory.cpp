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

// Most object records are a few words: stored inline, without a call. The
// heap's payloads are whole words, so the last one may be written whole.
void ZeroRecord(void* block, int64_t size) {
  constexpr int64_t kInlineBytes = 64;
  if (size > kInlineBytes) {
    std::memset(block, 0, static_cast<size_t>(size));
    return;
  }
  // Spelled out: a loop would be compiled into a string store, slow for a few words.
  auto* w = static_cast<uint64_t*>(block);
  switch ((size + 7) / 8) {
    case 8: w[7] = 0; [[fallthrough]];
    case 7: w[6] = 0; [[fallthrough]];
    case 6: w[5] = 0; [[fallthrough]];
    case 5: w[4] = 0; [[fallthrough]];
    case 4: w[3] = 0; [[fallthrough]];
    case 3: w[2] = 0; [[fallthrough]];
    case 2: w[1] = 0; [[fallthrough]];
    case 1: w[0] = 0; [[fallthrough]];
    default: break;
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
