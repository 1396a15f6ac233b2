// The conservative roots: every word of the main thread's stack between the
// collection's entry frame and the recorded stack top that points into a listed
// object keeps it alive. Optimised callers may hold an object only in a
// callee-saved register or only through a pointer into its middle, so the
// registers are spilled first and interior pointers count.

#include <pthread.h>

#include <cstdint>

#include "runtime/log.h"
#include "runtime/object.h"
#include "runtime/object_manager.h"
#include "runtime/register_spill.h"
#include "runtime/stack_top.h"

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
// Memcheck would flag every read of a never-written stack word.
#define CVL_STACK_DEFINED(p, n) VALGRIND_MAKE_MEM_DEFINED((p), (n))
#else
#define CVL_STACK_DEFINED(p, n) ((void)(p), (void)(n))
#endif

#if defined(__SANITIZE_ADDRESS__)
// Fake stack frames would move locals off the stack the scan reads.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=0"; }
#endif

namespace {

constexpr uintptr_t kWordBytes = 8;

// The extent of the calling thread's stack, looked up once per thread (the
// look-up reads the process's memory map).
struct StackExtent {
  uint64_t thread;
  bool known;
  uintptr_t low;
  uintptr_t high;  // one past the last byte
};

StackExtent g_extent = {0, false, 0, 0};
bool g_topReported = false;

const StackExtent& CurrentStackExtent() {
  uint64_t self = static_cast<uint64_t>(pthread_self());
  if (g_extent.known && g_extent.thread == self) return g_extent;
  g_extent = StackExtent{self, false, 0, 0};
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* address = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &address, &size) == 0 && address && size > 0) {
      g_extent.low = reinterpret_cast<uintptr_t>(address);
      g_extent.high = g_extent.low + size;
      g_extent.known = true;
    }
    pthread_attr_destroy(&attr);
  }
  return g_extent;
}

// The recorded top, or the stack's end when the record is missing or cannot
// be this thread's: scanning too much only keeps garbage a while longer,
// scanning too little frees live objects.
uintptr_t ScanHigh(uintptr_t low) {
  uintptr_t top = reinterpret_cast<uintptr_t>(GetStackTop());
  const StackExtent& extent = CurrentStackExtent();
  bool inside = top > low && (!extent.known || top < extent.high);
  if (inside) return top;
  if (!g_topReported) {
    g_topReported = true;
    LogError("ScanNativeStackRoots: stack top %p is not above the collector's frame",
             GetStackTop());
  }
  return extent.known && extent.high > low ? extent.high - kWordBytes : 0;
}

}  // namespace

void ScanNativeStackFrom(ObjectManager* manager, const void* low) {
  auto from = reinterpret_cast<uintptr_t>(low);
  uintptr_t high = ScanHigh(from);
  if (high <= from) return;
  CVL_STACK_DEFINED(reinterpret_cast<void*>(from), high - from + kWordBytes);
  manager->ScanStack(low, reinterpret_cast<const void*>(high));
}

void ScanNativeStackRoots(ObjectManager* manager) {
  uintptr_t registers[kSpilledRegisters];
  CVL_SPILL_CALLEE_SAVED(registers);
  ScanNativeStackFrom(manager, registers);
  CVL_KEEP_SPILL(registers);
}

// Reads other frames' words, redzones included: not for the address sanitizer.
__attribute__((no_sanitize_address)) void ObjectManager::ScanStack(const void* low,
                                                                   const void* high) {
  uintptr_t from = (reinterpret_cast<uintptr_t>(low) + kWordBytes - 1) & ~(kWordBytes - 1);
  uintptr_t to = reinterpret_cast<uintptr_t>(high) & ~(kWordBytes - 1);
  for (uintptr_t at = from; at <= to && at >= from; at += kWordBytes) {
    uintptr_t word = *reinterpret_cast<const uintptr_t*>(at);
    if (!m_index.Reaches(word)) continue;
    Object* object = ResolveStackWord(word);
    if (object && object->m_marked != m_markValue) Mark(object);
  }
}
