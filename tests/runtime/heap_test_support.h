#pragma once
// Shared by the heap and raw-allocation tests: a runtime context with small
// heaps of its own, and a log sink that keeps every line.

#include <string>
#include <vector>

#include "runtime/log.h"
#include "support/log_lines.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/virtual_memory_manager.h"

namespace heap_test {

#if CVL_GC_STRESS
// Every buffer allocation compacts first and every object allocation collects
// first, so exact placements and collection counts differ.
constexpr bool kStressBuild = true;
#else
constexpr bool kStressBuild = false;
#endif

using test_support::LogLines;

// Installs itself as the process's runtime context; restores null on exit.
class HeapContext {
 public:
  HeapContext(int32_t objectHeapBytes, int32_t bufferHeapBytes)
      : objectHeap(objectHeapBytes, false), bufferHeap(bufferHeapBytes, true) {
    context.m_objectManager = &objectManager;
    context.m_objectHeap = &objectHeap;
    context.m_bufferHeap = &bufferHeap;
    SetRuntimeContext(&context);
  }
  ~HeapContext() { SetRuntimeContext(nullptr); }
  HeapContext(const HeapContext&) = delete;
  HeapContext& operator=(const HeapContext&) = delete;

  RuntimeContext context{};
  ObjectManager objectManager;
  VirtualMemoryManager objectHeap;
  VirtualMemoryManager bufferHeap;
};

// Collections asked for by one allocation that finds no fit.
constexpr int32_t kCollectionsPerFailedMalloc = kStressBuild ? 2 : 1;

}  // namespace heap_test
