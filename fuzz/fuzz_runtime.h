#pragma once
// A runtime of its own for each fuzz input, torn down whole after it, so
// that a leak or a stale object shows at once instead of at a later input.
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     RecordStackTop(__builtin_frame_address(0));
//     fuzz_runtime::FuzzRuntime runtime(kHeapBytes);
//     fuzz_runtime::StaticRoots<CvLib_Statics> statics(&runtime.manager);
//     Exercise(data, size);  // noinline: its locals die before the teardown
//     return 0;
//   }
//
// The statics are declared after the runtime, so they are unbound (and stop
// being roots) before the runtime's last collection frees everything.

#include <cstdint>
#include <memory>
#include <tuple>

#include "classlib/java_lang/class_statics.h"
#include "classlib/support/string_constant_lookup.h"
#include "runtime/class_descriptor.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/reference_fields.h"
#include "runtime/runtime_context.h"
#include "runtime/virtual_memory_manager.h"

namespace fuzz_runtime {

inline void Quiet(const char*, void*) {}

// The heaps, the object manager and the class descriptors, installed as the
// current runtime with the log silenced.
class FuzzRuntime {
 public:
  explicit FuzzRuntime(int32_t heapBytes) : objectHeap(heapBytes, false), bufferHeap(heapBytes, true) {
    SetLogSink(Quiet, nullptr);
    context.m_objectHeap = &objectHeap;
    context.m_bufferHeap = &bufferHeap;
    context.m_objectManager = &manager;
    SetRuntimeContext(&context);
    InitClassDescriptors(descriptors);
  }
  ~FuzzRuntime() {
    context.m_pendingException = nullptr;
    manager.SetStaticReferenceTable(nullptr, 0);
    manager.gc(kGcFreeAll);
    SetStringConstantLookup(nullptr);
    FreeReferenceFieldTables();
    ResetClassDescriptors();
    SetRuntimeContext(nullptr);
    SetLogSink(nullptr, nullptr);
  }
  FuzzRuntime(const FuzzRuntime&) = delete;
  FuzzRuntime& operator=(const FuzzRuntime&) = delete;

  VirtualMemoryManager objectHeap;
  VirtualMemoryManager bufferHeap;
  ObjectManager manager;
  RuntimeContext context{};

 private:
  // Too large for the fuzzer's stack; one input uses them at a time.
  inline static ClassDescriptor descriptors[kClassCount];
};

// Static blocks bound for their classes with their start values, their
// reference fields read as roots, together with `own`: two roots of the
// target's own (a MIDlet and a canvas, say). The blocks live off the stack,
// so the stack scan does not see their fields a second time.
template <class... Statics>
class StaticRoots {
 public:
  explicit StaticRoots(ObjectManager* manager) : m_manager(manager), m_statics(new std::tuple<Statics...>()) {
    Object*** at = m_slots;
    ((Get<Statics>().ListReferenceSlots(at), at += Statics::kReferenceCount), ...);
    for (Object*& root : own) *at++ = &root;
    manager->SetStaticReferenceTable(m_slots, kSlots);
    (BoundStatics<Statics>::Bind(&Get<Statics>()), ...);
    (SetStartValues(Get<Statics>()), ...);
  }
  ~StaticRoots() {
    (BoundStatics<Statics>::Bind(nullptr), ...);
    m_manager->SetStaticReferenceTable(nullptr, 0);
  }
  StaticRoots(const StaticRoots&) = delete;
  StaticRoots& operator=(const StaticRoots&) = delete;

  template <class S>
  S& Get() {
    return std::get<S>(*m_statics);
  }

  Object* own[2] = {};

 private:
  // The library's older blocks set their values in their own initialisers.
  template <class S>
  static void SetStartValues(S& statics) {
    if constexpr (requires { statics.SetInitialScalars(); }) statics.SetInitialScalars();
  }

  static constexpr int32_t kSlots = (0 + ... + Statics::kReferenceCount) + 2;
  ObjectManager* m_manager;
  std::unique_ptr<std::tuple<Statics...>> m_statics;
  Object** m_slots[kSlots] = {};
};

}  // namespace fuzz_runtime
