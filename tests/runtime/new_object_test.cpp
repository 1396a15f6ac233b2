// Creation of managed objects on the object heap.

#include "runtime/new_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object_model_support.h"
#include "runtime/instance_factory.h"
#include "runtime/interface.h"
#include "runtime/object_manager.h"
#include "runtime/runnable.h"
#include "runtime/virtual_memory_manager.h"

namespace object_model_test {
namespace {

// Has java_lang_Runnable as a second base, so its interface view need not share the object's
// address. Only m_target is registered as a reference; m_runs is a plain number.
class TestThread : public Object, public java_lang_Runnable {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_Thread;
  static void RegisterFields(TestThread* o) { RegisterReferenceFieldsOf(o, o->m_target); }
  void run() override { ++m_runs; }
  void* getInterface(int32_t classIndex) override {
    // The cast must happen before the result becomes a void*, as the caller has no way to adjust
    // the address afterwards.
    return classIndex == k_java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
  }
  Object* m_target;
  int32_t m_runs;
};

class NewObjectTest : public ObjectModelTest {
 protected:
  void SetUp() override {
    ObjectModelTest::SetUp();
    Context().m_objectHeap = &m_heap;
    Context().m_objectManager = &m_objects;
  }
  void TearDown() override {
    ResetInstanceCreators();
    ObjectModelTest::TearDown();
  }

  // Both are built anew with the fixture for each test, which is why tests can expect exact object
  // counts.
  VirtualMemoryManager m_heap{64 * 1024, false};
  ObjectManager m_objects;
};

TEST_F(NewObjectTest, ObjectComesFromTheHeapWithHeaderAndRegisteredFields) {
  TestThrowable* e = New<TestThrowable>();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(m_heap.Contains(e));
  EXPECT_EQ(m_objects.GetObjectCount(), 1);
  EXPECT_EQ(m_objects.GetObject(0), static_cast<void*>(e));
  EXPECT_EQ(e->m_classIndex, k_java_lang_Throwable);
  EXPECT_EQ(e->m_collectable, 1);
  EXPECT_EQ(e->m_marked, 1);
  EXPECT_EQ(e->m_message, nullptr);
  EXPECT_EQ(e->m_stackTrace, nullptr);
  EXPECT_TRUE(InstanceOf(e, k_java_lang_Throwable));
  EXPECT_EQ(e->getClass(), Descriptor(k_java_lang_Throwable));

  const ClassDescriptor* d = Descriptor(k_java_lang_Throwable);
  ASSERT_EQ(d->m_refCount, 2);
  const int32_t* offsets = d->m_pRefOffsets;
  // Offsets are byte distances from the start of the object, in the order the fields were
  // registered.
  EXPECT_EQ(offsets[0], reinterpret_cast<char*>(&e->m_message) - reinterpret_cast<char*>(e));
  EXPECT_EQ(offsets[1], reinterpret_cast<char*>(&e->m_stackTrace) - reinterpret_cast<char*>(e));

  TestThrowable* again = New<TestThrowable>();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, e);
  // Compares the pointer, not the contents: a second object of the class must go on using the same
  // table, not get a new one.
  EXPECT_EQ(d->m_pRefOffsets, offsets);
  EXPECT_EQ(m_log.lines, Lines{});
}

TEST_F(NewObjectTest, InterfaceViewsWorkOnHeapObjects) {
  TestThread* t = New<TestThread>();
  ASSERT_NE(t, nullptr);
  java_lang_Runnable* r = As<java_lang_Runnable>(t);
  ASSERT_NE(r, nullptr);
  r->run();
  // The field has no initializer, so a count of 1 after one call also relies on New handing out
  // zeroed fields.
  EXPECT_EQ(t->m_runs, 1);
  // The way back from the second base must arrive at the start of the object.
  EXPECT_EQ(ObjectOf(r), static_cast<Object*>(t));
  EXPECT_TRUE(InstanceOf(t, k_java_lang_Runnable));
  EXPECT_EQ(m_log.lines, Lines{});
}

TEST_F(NewObjectTest, NoHeapGivesNull) {
  Context().m_objectHeap = nullptr;
  EXPECT_EQ(New<TestThrowable>(), nullptr);
  EXPECT_EQ(m_objects.GetObjectCount(), 0);
  // Field registration has to wait for a successful allocation, because the offsets are measured
  // on a real object.
  EXPECT_EQ(Descriptor(k_java_lang_Throwable)->m_refsRegistered, 0);
  EXPECT_EQ(m_log.lines, (Lines{"Malloc returned null", "stacktrace:"}));
}

TEST_F(NewObjectTest, FactoryMakesRegisteredClassesOnTheHeap) {
  // The factory knows the class only by its index, so the creator must be registered before the
  // call.
  RegisterInstanceCreator(k_java_lang_Thread, &CreateInstance<TestThread>);
  Object* o = NewInstanceFactory(k_java_lang_Thread);
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(m_heap.Contains(o));
  EXPECT_EQ(o->m_classIndex, k_java_lang_Thread);
  EXPECT_NE(As<java_lang_Runnable>(o), nullptr);
  // The one reference is m_target, which shows that the factory path registers fields just as New
  // does.
  EXPECT_EQ(Descriptor(k_java_lang_Thread)->m_refCount, 1);
}

}  // namespace
}  // namespace object_model_test
