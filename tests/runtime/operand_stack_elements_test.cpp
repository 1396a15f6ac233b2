// Operand-stack routines on heap objects: element loads, lengths, New and AThrow.

#include <gtest/gtest.h>

#include "managed_test_support.h"
#include "runtime/exception.h"
#include "runtime/instance_factory.h"
#include "runtime/new_object.h"
#include "runtime/operand_stack.h"
#include "runtime/string_constants.h"
#include "runtime/throwable.h"

namespace managed_test {
namespace {

class OperandStackElementsTest : public ManagedTest {
 protected:
  // Creators registered by one test would otherwise still answer in the next, so they are cleared
  // before the base fixture is taken down.
  void TearDown() override {
    ResetInstanceCreators();
    ManagedTest::TearDown();
  }
};

// Bytes extend with their sign, so 0xFF loads as -1, while chars extend with zeros, so 0xFFFF
// loads as 65535.
TEST_F(OperandStackElementsTest, ElementLoadsExtendAsTheirTypes) {
  OperandStackFrame<4> frame;
  OperandStack& s = frame.m_stack;
  ByteArray* bytes = NewByteArray(2);
  FillByteArray(bytes, {-1, 0x7F});
  CharArray* chars = NewCharArray(1);
  FillCharArray(chars, {u'\xFFFF'});
  IntArray* ints = NewIntArray(3);
  FillIntArray(ints, {10, -20, 30});
  String* element = NewString("e");
  ObjectArray* objects = NewObjectArray(k_String, 2);
  FillObjectArray(objects, {element, nullptr});

  struct Row {
    Object* array;
    int32_t index;
    void (OperandStack::*load)();
    int32_t value;
  } rows[] = {
      {bytes, 0, &OperandStack::LoadByteElement, -1},
      {bytes, 1, &OperandStack::LoadByteElement, 127},
      {chars, 0, &OperandStack::LoadCharElement, 65535},
      {ints, 1, &OperandStack::LoadIntElement, -20},
      {ints, 2, &OperandStack::LoadIntElement, 30},
  };
  for (const Row& r : rows) {
    s.PushReference(r.array);
    s.PushInt(r.index);
    (s.*r.load)();
    // The load takes the array and the index off the stack and leaves one value, so the depth goes
    // from two to one.
    ASSERT_EQ(s.Depth(), 1);
    // Slot 0 held the array reference before the load. Its tag has to fall back to 0, or the int
    // would still be marked as a reference.
    EXPECT_EQ(frame.m_tags[0], 0);
    EXPECT_EQ(s.PopInt(), r.value);
  }
  s.PushReference(objects);
  s.PushInt(0);
  s.LoadReferenceElement();
  EXPECT_EQ(frame.m_tags[0], 1);
  EXPECT_EQ(s.PopReference(), element);
  s.PushReference(objects);
  s.PushInt(1);
  s.LoadReferenceElement();
  // A null element is pushed as a reference but carries tag 0, unlike the String before it.
  EXPECT_EQ(frame.m_tags[0], 0);
  EXPECT_EQ(s.PopReference(), nullptr);
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(OperandStackElementsTest, BadLoadsAreLoggedAndGiveZero) {
  OperandStackFrame<4> frame;
  OperandStack& s = frame.m_stack;
  IntArray* ints = NewIntArray(3);
  FillIntArray(ints, {1, 2, 3});
  s.PushReference(ints);
  // Index 3 is the first one past the end of three elements.
  s.PushInt(3);
  s.LoadIntElement();
  EXPECT_EQ(s.PopInt(), 0);
  // The array's own checked accessor reports it.
  Lines lines = log.Take();
  ASSERT_FALSE(lines.empty());
  // rfind with position 0 tests for a prefix, so the rest of the message may vary.
  EXPECT_EQ(lines.front().rfind("array index out of range", 0), 0u) << lines.front();
  s.PushReference(ints);
  s.PushInt(-1);
  s.LoadIntElement();
  EXPECT_EQ(s.PopInt(), 0);
  EXPECT_FALSE(log.Take().empty());
  s.PushReference(nullptr);
  s.PushInt(0);
  s.LoadIntElement();
  EXPECT_EQ(s.PopInt(), 0);
  EXPECT_EQ(log.Take(), Logged({"OperandStack: element load from null (class 9 expected)"}));
  // An array of another element type is not read as this one.
  s.PushReference(ints);
  s.PushInt(0);
  s.LoadByteElement();
  EXPECT_EQ(s.PopInt(), 0);
  EXPECT_EQ(log.Take(), Logged({"OperandStack: element load from a wrong class (class 6 expected)"}));
  s.PushReference(ints);
  s.PushInt(0);
  s.LoadReferenceElement();
  EXPECT_EQ(s.PopReference(), nullptr);
  // A refused reference load still pushes a null, which keeps the stack depth the same as after a
  // good load.
  EXPECT_EQ(frame.m_tags[0], 0);
  EXPECT_EQ(log.Take(), Logged({"OperandStack: element load from a wrong class (class 4 expected)"}));
}

TEST_F(OperandStackElementsTest, ArrayLength) {
  OperandStackFrame<2> frame;
  OperandStack& s = frame.m_stack;
  s.PushReference(NewCharArray(5));
  s.ArrayLength();
  EXPECT_EQ(frame.m_tags[0], 0);
  EXPECT_EQ(s.PopInt(), 5);
  s.PushReference(NewObjectArray(k_Object, 0));
  s.ArrayLength();
  EXPECT_EQ(s.PopInt(), 0);
  s.PushReference(nullptr);
  s.ArrayLength();
  // A bad operand still yields an int, so code that pops the length stays balanced.
  EXPECT_EQ(s.PopInt(), 0);
  s.PushReference(NewString("not an array"));
  s.ArrayLength();
  EXPECT_EQ(s.PopInt(), 0);
  // Only the null and the String are logged; the empty array also has length 0 but is a valid
  // operand.
  EXPECT_EQ(log.Take(), Logged({"OperandStack: length of null", "OperandStack: length of a non-array"}));
}

TEST_F(OperandStackElementsTest, PushStringConstantPushesTheTableEntry) {
  ObjectArray* table = nullptr;  // stands for the slot in the static block
  SetStringConstantSlot(&table);
  // "/constants.bin" by hand: count 2, then "Ash" and "".
  const uint8_t file[] = {0, 0, 0, 2, 0, 3, 'A', 's', 'h', 0, 0};
  ASSERT_TRUE(LoadStringConstants(file, sizeof file));
  OperandStackFrame<3> frame;
  OperandStack& s = frame.m_stack;
  s.PushStringConstant(0);
  s.PushStringConstant(1);
  s.PushStringConstant(2);  // missing: the empty String, still a reference
  EXPECT_EQ(log.Take(), Logged({"string constant 2 missing"}));
  EXPECT_EQ(frame.m_tags[0], 1);
  EXPECT_EQ(frame.m_tags[1], 1);
  EXPECT_EQ(frame.m_tags[2], 1);
  EXPECT_EQ(Text(static_cast<String*>(s.PopReference())), u"");
  // The pointers are compared, not the text: the stack must hold the table's own String and not a
  // copy.
  EXPECT_EQ(static_cast<String*>(s.PopReference()), GetStringConstant(1));
  EXPECT_EQ(static_cast<String*>(s.PopReference()), GetStringConstant(0));
  EXPECT_EQ(Text(GetStringConstant(0)), u"Ash");
  // The slot points at a local variable, so it has to be detached before this function returns.
  table = nullptr;
  SetStringConstantSlot(nullptr);
}

TEST_F(OperandStackElementsTest, NewPushesAFactoryInstance) {
  OperandStackFrame<2> frame;
  OperandStack& s = frame.m_stack;
  RegisterInstanceCreator(k_java_io_EOFException, &CreateInstance<java_io_EOFException>);
  s.New(k_java_io_EOFException);
  EXPECT_EQ(frame.m_tags[0], 1);
  Object* made = s.PopReference();
  ASSERT_NE(made, nullptr);
  // The header index shows that the creator for the requested class made the object.
  EXPECT_EQ(made->m_classIndex, k_java_io_EOFException);
  // Without a creator the factory logs; null is pushed with tag 0.
  s.New(k_java_io_IOException);
  EXPECT_EQ(frame.m_tags[0], 0);
  EXPECT_EQ(s.PopReference(), nullptr);
  EXPECT_FALSE(log.Take().empty());
}

TEST_F(OperandStackElementsTest, AThrowMakesThePoppedThrowablePending) {
  OperandStackFrame<2> frame;
  OperandStack& s = frame.m_stack;
  java_io_EOFException* e = New<java_io_EOFException>();
  s.PushReference(e);
  s.AThrow();
  EXPECT_EQ(s.Depth(), 0);
  EXPECT_EQ(GetPendingException(), e);
  // No trace names were pushed, so the recorded stack trace is the heading alone.
  EXPECT_EQ(Text(e->stackTrace), u"stacktrace:\n");
  // Cleared by hand, so that the null checks below show that a refused throw sets nothing pending.
  rt->context.m_pendingException = nullptr;

  s.PushReference(NewString("no"));
  s.AThrow();
  EXPECT_EQ(GetPendingException(), nullptr);
  // A String is class 2 and no throwable, so it is refused with its class index in the message;
  // null is reported by ThrowException instead.
  EXPECT_EQ(log.Take(), Logged({"OperandStack: throw of class 2"}));
  s.PushReference(nullptr);
  s.AThrow();
  EXPECT_EQ(GetPendingException(), nullptr);
  EXPECT_EQ(log.Take(), Logged({"ThrowException null"}));
}

}  // namespace
}  // namespace managed_test
