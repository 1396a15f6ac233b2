#pragma once
// Shared set-up for the object-model tests: a descriptor table of their own, a
// runtime context for trace names, captured log lines, and objects built the
// way New<T> builds them but in local storage.

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "runtime/class_descriptor.h"
#include "runtime/log.h"
#include "runtime/reference_fields.h"
#include "runtime/runtime_context.h"
#include "support/log_lines.h"

namespace object_model_test {

using test_support::Lines;
using test_support::LogLines;

// A throwable-shaped class with its two reference fields registered.
class TestThrowable : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_Throwable;
  static void RegisterFields(TestThrowable* o) {
    RegisterReferenceFieldsOf(o, o->m_message, o->m_stackTrace);
  }
  Object* m_message;
  Object* m_stackTrace;
};

// An object in suitably aligned local storage with the header New<T> writes.
template <class T>
class Instance {
 public:
  Instance() {
    m_object = ::new (m_storage) T();
    m_object->Object::m_classIndex = T::kClassIndex;
    m_object->m_collectable = 1;
    m_object->m_marked = 1;
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  T* get() { return m_object; }
  T* operator->() { return m_object; }

 private:
  alignas(T) unsigned char m_storage[sizeof(T)];
  T* m_object;
};

// Every test gets fresh descriptors and a context of its own, and leaves the
// process as it found it.
class ObjectModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousContext = GetRuntimeContext();
    SetRuntimeContext(&m_context);
    InitClassDescriptors(m_descriptors);
  }
  void TearDown() override {
    FreeReferenceFieldTables();
    ResetClassDescriptors();
    SetRuntimeContext(m_previousContext);
  }

  ClassDescriptor* Descriptor(int32_t classIndex) { return &m_descriptors[classIndex]; }
  RuntimeContext& Context() { return m_context; }

  LogLines m_log;

 private:
  RuntimeContext m_context{};
  RuntimeContext* m_previousContext = nullptr;
  ClassDescriptor m_descriptors[kClassCount];
};

}  // namespace object_model_test
