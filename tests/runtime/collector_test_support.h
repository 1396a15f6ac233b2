#pragma once
// Shared by the collector tests: small managed classes with reference fields,
// a runtime of its own (heaps, object manager, descriptors, a static block
// with its reference table and a string-constant slot), and a stack scrubber
// so that stale copies of pointers do not keep garbage alive.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/class_descriptor.h"
#include "runtime/log.h"
#include "runtime/managed_test_support.h"
#include "runtime/new_object.h"
#include "runtime/object_manager.h"
#include "runtime/raw_memory.h"
#include "runtime/reference_fields.h"
#include "runtime/runtime_context.h"
#include "runtime/virtual_memory_manager.h"
#include "support/log_lines.h"

namespace collector_test {

using managed_test::kStressBuild;

// What finalizers did since the last Reset.
struct FinalizeCounts {
  int32_t nodes;
  int32_t nodesWithOffsets;  // ran while the class's offset table still existed
  int32_t owners;
  void Reset() { *this = FinalizeCounts{}; }
};
inline FinalizeCounts g_finalized{};

class TestNode : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Hashtable_Entry;
  static void RegisterFields(TestNode* o) { RegisterReferenceFieldsOf(o, o->m_left, o->m_right); }
  void finalize() override {
    ++g_finalized.nodes;
    const ClassDescriptor* d = getClass();
    if (d && d->m_refCount == 2 && d->m_pRefOffsets) ++g_finalized.nodesWithOffsets;
  }
  Object* m_left;
  Object* m_right;
  int64_t m_id;
};

// Owns a buffer-heap block through a relocatable field; finalize gives it back.
class TestBufferOwner : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Vector;
  static void RegisterFields(TestBufferOwner* o) { RegisterReferenceFieldsOf(o, o->m_peer); }
  void finalize() override {
    ++g_finalized.owners;
    if (m_buffer) cvl_free(m_buffer);
    m_buffer = nullptr;
  }
  uint8_t* m_buffer;
  int32_t m_size;
  Object* m_peer;
};

// An array of class ObjectArray, as the collector walks it; its element block
// is made here rather than by the array constructor.
class TestObjectArray : public ArrayOf<Object*, k_ObjectArray> {
 public:
  static void RegisterFields(TestObjectArray* o) { RegisterReferenceFields(o, nullptr, 0); }
  Object** Slots() const { return static_cast<Object**>(data); }
};

// Registers one of its two reference fields: what the field audit exists for.
class TestSloppy : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Random;
  static void RegisterFields(TestSloppy* o) { RegisterReferenceFieldsOf(o, o->m_known); }
  Object* m_known;
  Object* m_hidden;
};

// A finalizer that asks for a collection and allocates.
class TestReentrant : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Date;
  static void RegisterFields(TestReentrant* o) { RegisterReferenceFields(o, nullptr, 0); }
  void finalize() override;
};

inline TestNode* NewNode(int64_t id, Object* left = nullptr, Object* right = nullptr) {
  TestNode* n = New<TestNode>();
  if (!n) return nullptr;
  n->m_id = id;
  n->m_left = left;
  n->m_right = right;
  return n;
}

inline TestObjectArray* NewArray(int32_t length) {
  TestObjectArray* a = New<TestObjectArray>();
  if (!a) return nullptr;
  a->length = length;
  a->data = AllocArrayData(static_cast<int32_t>(sizeof(Object*)), length);
  SetBufferRelocPointer(a, &a->data);
  return a;
}

// Clears the stack below the caller's frame, where finished helpers left
// copies of the pointers they handled. Uninstrumented, so that no redzone of
// its own is left uncleared at the top of its frame.
__attribute__((noinline, noipa, no_sanitize_address)) inline void ScrubStack() {
  volatile uintptr_t area[8192];
  for (auto& word : area) word = 0;
  asm volatile("" : : "r"(area) : "memory");
}

using test_support::LogLines;

constexpr int32_t kStaticSlots = 4;

// A runtime context of its own with small heaps, installed for its lifetime.
// Its static slots and string-constant slot live in native memory: only the
// collector's precise roots reach what they hold.
class CollectorRuntime : public managed_test::ManagedRuntime {
 public:
  CollectorRuntime(int32_t objectHeapBytes, int32_t bufferHeapBytes)
      : ManagedRuntime(objectHeapBytes, bufferHeapBytes) {
    for (int32_t i = 0; i < kStaticSlots; ++i) staticTable[i] = &statics[i];
    manager.SetStaticReferenceTable(staticTable, kStaticSlots);
    manager.SetStringConstantRoot(&constants);
  }
  // The roots live here and end before the base's final collection.
  ~CollectorRuntime() {
    manager.SetStaticReferenceTable(nullptr, 0);
    manager.SetStringConstantRoot(nullptr);
  }

  // Listed objects of one class. Out of line, so that no copy of an object
  // pointer it looked at stays in the caller's frame for the next collection.
  __attribute__((noinline)) int32_t Count(int16_t classIndex) const {
    int32_t n = 0;
    for (int32_t i = 0; i < manager.GetObjectCount(); ++i) {
      if (static_cast<Object*>(manager.GetObject(i))->m_classIndex == classIndex) ++n;
    }
    return n;
  }
  // A listed, unfreed object of the class.
  bool IsLive(const Object* o, int16_t classIndex) const {
    return o && manager.IsListed(o) && o->m_classIndex == classIndex;
  }

  Object* statics[kStaticSlots] = {};
  Object** staticTable[kStaticSlots] = {};
  Object* constants = nullptr;
  Object* localSlots[2] = {};
};

inline void TestReentrant::finalize() {
  GetRuntimeContext()->m_objectManager->gc(0);
  NewNode(-1);
}

class CollectorTest : public ::testing::Test {
 protected:
  static constexpr int32_t kObjectHeapBytes = 256 << 10;
  static constexpr int32_t kBufferHeapBytes = 256 << 10;

  // Earlier tests' heaps had the same addresses: pointers they left in the
  // stack below the test runner's frame would keep this test's objects.
  void SetUp() override {
    Use(kObjectHeapBytes, kBufferHeapBytes);
    ScrubStack();
  }
  void TearDown() override { rt.reset(); }
  void Use(int32_t objectHeapBytes, int32_t bufferHeapBytes) {
    rt.reset();
    rt = std::make_unique<CollectorRuntime>(objectHeapBytes, bufferHeapBytes);
    g_finalized.Reset();
  }
  ObjectManager& Manager() { return rt->manager; }
  // A collection with nothing of the caller's helpers left on the stack.
  // Inline, so that the scrubbed region starts right below the test's frame.
  __attribute__((always_inline)) void Collect(int32_t flags = 0) {
    ScrubStack();
    rt->manager.gc(flags);
  }

  std::unique_ptr<CollectorRuntime> rt;
};

}  // namespace collector_test
