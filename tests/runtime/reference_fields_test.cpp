// Per-class registration of reference-field offsets.

#include "runtime/reference_fields.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "object_model_support.h"

namespace object_model_test {
namespace {

// Adds no fields: its list is its superclass's, registered under its own index.
class TestIoException : public TestThrowable {
 public:
  // Differs from the index of TestThrowable, so the inherited fields can be looked up under a
  // descriptor of their own.
  static constexpr int16_t kClassIndex = k_java_io_IOException;
};

// The two references are kept apart by plain integers, so a correct table must hold real field
// offsets and cannot be a run of adjacent slots counted from the first.
class TestVector : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Vector;
  int32_t m_count;
  TestThrowable* m_lastError;
  int32_t m_capacityIncrement;
  Object* m_elements;
};

// A native twin of the vector with its reference elsewhere.
class TestVectorTwin : public Object {
 public:
  // Shares its index with TestVector, so both layouts meet on one descriptor.
  static constexpr int16_t kClassIndex = k_java_util_Vector;
  Object* m_elements;
  int32_t m_count;
  int64_t m_handle;
  Object* m_extra;
};

// Copies the offsets out, so the result stays usable after the tables are freed. A class with no
// table has a null pointer and a count of 0, which gives an empty vector.
std::vector<int32_t> Offsets(const ClassDescriptor* d) {
  return std::vector<int32_t>(d->m_pRefOffsets, d->m_pRefOffsets + d->m_refCount);
}

// Distance in bytes from the start of the object. The field must belong to that same object for
// the subtraction to mean anything.
int32_t OffsetIn(const void* object, const void* field) {
  return static_cast<int32_t>(static_cast<const char*>(field) - static_cast<const char*>(object));
}

class ReferenceFieldsTest : public ObjectModelTest {};

TEST_F(ReferenceFieldsTest, FirstConstructionRecordsTheOffsets) {
  Instance<TestThrowable> first;
  TestThrowable::RegisterFields(first.get());
  const ClassDescriptor* d = Descriptor(k_java_lang_Throwable);
  EXPECT_EQ(d->m_refsRegistered, 1);
  EXPECT_EQ(Offsets(d), (std::vector<int32_t>{OffsetIn(first.get(), &first->m_message),
                                              OffsetIn(first.get(), &first->m_stackTrace)}));

  // Another instance (another address) leaves the table as it was.
  const int32_t* table = d->m_pRefOffsets;
  std::vector<int32_t> before = Offsets(d);
  Instance<TestThrowable> second;
  TestThrowable::RegisterFields(second.get());
  // The same pointer, not just equal contents: a second construction must not build a new table.
  EXPECT_EQ(d->m_pRefOffsets, table);
  EXPECT_EQ(Offsets(d), before);
  EXPECT_EQ(m_log.lines, Lines{});
}

TEST_F(ReferenceFieldsTest, InheritedListRegistersUnderTheObjectsOwnClass) {
  Instance<TestIoException> e;
  TestIoException::RegisterFields(e.get());
  EXPECT_EQ(Offsets(Descriptor(k_java_io_IOException)),
            (std::vector<int32_t>{OffsetIn(e.get(), &e->m_message), OffsetIn(e.get(), &e->m_stackTrace)}));
  // Registration follows the class index in the object, not the class whose function is called, so
  // the superclass stays untouched. This holds only if no earlier test's table for Throwable
  // survives into this one.
  EXPECT_EQ(Descriptor(k_java_lang_Throwable)->m_refsRegistered, 0);
}

TEST_F(ReferenceFieldsTest, ArrayListAndVariadicFormAgree) {
  Instance<TestVector> v;
  Object** const fields[] = {CVL_REF(v.get(), m_lastError), CVL_REF(v.get(), m_elements)};
  RegisterReferenceFields(v.get(), fields, static_cast<int32_t>(std::size(fields)));
  std::vector<int32_t> fromArray = Offsets(Descriptor(k_java_util_Vector));
  // The first table has to go before the second form is tried; otherwise that call would find the
  // class already registered and the comparison would show nothing.
  FreeReferenceFieldTables();

  RegisterReferenceFieldsOf(v.get(), v->m_lastError, v->m_elements);
  EXPECT_EQ(Offsets(Descriptor(k_java_util_Vector)), fromArray);
  EXPECT_EQ(fromArray, (std::vector<int32_t>{OffsetIn(v.get(), &v->m_lastError),
                                             OffsetIn(v.get(), &v->m_elements)}));
}

TEST_F(ReferenceFieldsTest, ClassWithoutReferencesIsRegisteredEmpty) {
  Instance<Object> o;
  Object::RegisterFields(o.get());
  const ClassDescriptor* d = Descriptor(k_Object);
  // The flag is what tells a class registered with no references from one not registered yet,
  // since the count is 0 and the table null in both.
  EXPECT_EQ(d->m_refsRegistered, 1);
  EXPECT_EQ(d->m_refCount, 0);
  EXPECT_EQ(d->m_pRefOffsets, nullptr);
}

// Plain Objects have no payload: offsets on class Object would send the
// collector past the end of every one of them.
TEST_F(ReferenceFieldsTest, ClassObjectTakesNoReferences) {
  Instance<TestThrowable> t;
  // Overwriting the index makes an instance that does have reference fields claim to be a plain
  // Object.
  t->m_classIndex = k_Object;
  TestThrowable::RegisterFields(t.get());
  EXPECT_EQ(Descriptor(k_Object)->m_refsRegistered, 0);
  EXPECT_EQ(m_log.lines, (Lines{"RegisterReferenceFields: class Object holds no references", "stacktrace:"}));
}

TEST_F(ReferenceFieldsTest, BadArgumentsAreLoggedAndChangeNothing) {
  Instance<TestVector> v;
  Object* outside = nullptr;
  // A local variable's address lies outside the object, so its offset is not a field's. That
  // offset varies between runs, which is why the first log line is not compared below.
  Object** const stray[] = {&outside};
  RegisterReferenceFields(v.get(), stray, 1);
  // The object's own address gives offset 0, which is inside its header rather than its fields.
  Object** const header[] = {reinterpret_cast<Object**>(v.get())};
  RegisterReferenceFields(v.get(), header, 1);
  RegisterReferenceFields(v.get(), nullptr, 2);
  RegisterReferenceFields(v.get(), stray, -1);
  RegisterReferenceFields(nullptr, stray, 1);
  v->m_classIndex = kFreedClassIndex;
  RegisterReferenceFieldsOf(v.get(), v->m_elements);

  EXPECT_EQ(Descriptor(k_java_util_Vector)->m_refsRegistered, 0);
  // Six rejected calls, each leaving a message and a stacktrace line, make 12. The messages
  // therefore sit at the even indexes, and 2 to 10 belong to the second to sixth call.
  ASSERT_EQ(m_log.lines.size(), 12u);
  EXPECT_EQ(m_log.lines[2], "RegisterReferenceFields: class java_util_Vector offset 0 outside the object");
  EXPECT_EQ(m_log.lines[4], "RegisterReferenceFields: bad arguments (2 fields)");
  EXPECT_EQ(m_log.lines[6], "RegisterReferenceFields: bad arguments (-1 fields)");
  EXPECT_EQ(m_log.lines[8], "RegisterReferenceFields: bad arguments (1 fields)");
  EXPECT_EQ(m_log.lines[10], "RegisterReferenceFields: no class -274");
}

TEST_F(ReferenceFieldsTest, SuperclassStepAfterTheFullListIsQuiet) {
  Instance<TestIoException> e;
  RegisterReferenceFieldsOf(e.get(), e->m_message, e->m_stackTrace);
  // A shorter list names only offsets already in the table, and the empty list names none, so
  // neither is reported and neither shrinks the count of 2.
  RegisterReferenceFieldsOf(e.get(), e->m_message);
  RegisterReferenceFieldsOf(e.get());
  EXPECT_EQ(Descriptor(k_java_io_IOException)->m_refCount, 2);
  EXPECT_EQ(m_log.lines, Lines{});
}

#if CVL_CHECKS
TEST_F(ReferenceFieldsTest, TwinWithAnotherLayoutIsReported) {
  Instance<TestVector> v;
  RegisterReferenceFieldsOf(v.get(), v->m_lastError, v->m_elements);
  Instance<TestVectorTwin> twin;
  RegisterReferenceFieldsOf(twin.get(), twin->m_elements, twin->m_extra);
  std::string expected = "RegisterReferenceFields: class java_util_Vector offset " +
                         std::to_string(OffsetIn(twin.get(), &twin->m_extra)) + " not registered";
  // Only the offset of m_extra is reported, and the table keeps its first two entries: a later
  // layout is compared with the table and never merged into it.
  EXPECT_EQ(m_log.lines, (Lines{expected, "stacktrace:"}));
  EXPECT_EQ(Descriptor(k_java_util_Vector)->m_refCount, 2);
}
#endif

TEST_F(ReferenceFieldsTest, FreeingForgetsEveryClass) {
  Instance<TestThrowable> t;
  Instance<TestVector> v;
  TestThrowable::RegisterFields(t.get());
  // Registers just one of the two references on purpose; after the tables are freed, the full list
  // below must be taken as new and give a count of 2.
  RegisterReferenceFieldsOf(v.get(), v->m_elements);
  FreeReferenceFieldTables();
  for (int32_t i = 0; i < kClassCount; ++i) {
    EXPECT_EQ(Descriptor(i)->m_pRefOffsets, nullptr) << i;
    EXPECT_EQ(Descriptor(i)->m_refCount, 0) << i;
    EXPECT_EQ(Descriptor(i)->m_refsRegistered, 0) << i;
  }
  // Registering again works (a second run of the runtime in one process).
  RegisterReferenceFieldsOf(v.get(), v->m_lastError, v->m_elements);
  EXPECT_EQ(Descriptor(k_java_util_Vector)->m_refCount, 2);
}

}  // namespace
}  // namespace object_model_test
