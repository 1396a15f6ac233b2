// The operand-stack record and its routines.

#include "runtime/operand_stack.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "object_model_support.h"
#include "runtime/throwable.h"

namespace object_model_test {
namespace {

// Gives each test a fresh stack of eight slots whose values and tag bytes sit together in one
// frame. Tests push and pop through S(), then compare Values() with Tags() to see that both halves
// moved in step, and read m_log for whatever the stack reported.
class OperandStackTest : public ObjectModelTest {
 protected:
  OperandStackFrame<8> m_frame;
  OperandStack& S() { return m_frame.m_stack; }

  // The live slots bottom-up, and their tags.
  std::vector<uint64_t> Values() { return {S().m_pBase, S().m_pTop}; }
  // Walks from the first tag byte up to, not including, m_pTagTop. The bytes are widened to int so
  // that a failed comparison prints 0 and 1 rather than characters.
  std::vector<int> Tags() {
    std::vector<int> tags;
    for (const uint8_t* t = m_frame.m_tags; t < S().m_pTagTop; ++t) tags.push_back(*t);
    return tags;
  }
  static uint64_t Ref(Object* o) { return reinterpret_cast<uintptr_t>(o); }
};

TEST_F(OperandStackTest, InitPlacesTagsRightAfterTheRecord) {
  EXPECT_EQ(S().m_pBase, m_frame.m_values);
  EXPECT_EQ(S().m_pTop, m_frame.m_values);
  // One past the record is the first byte behind it, so a member or padding placed between m_stack
  // and m_tags would break this equality.
  EXPECT_EQ(S().m_pTagTop, reinterpret_cast<uint8_t*>(&S() + 1));
  EXPECT_EQ(S().m_pTagTop, m_frame.m_tags);
  EXPECT_EQ(S().Depth(), 0);
}

TEST_F(OperandStackTest, PushesWriteTagAndValuePopsDropBoth) {
  Instance<java_lang_Exception> e;
  S().PushInt(-1);
  S().PushReference(e.get());
  S().PushReference(nullptr);
  S().PushFloat(1.5f);
  // Slots are 64 bits wide, but an int fills only the low 32: -1 reads 0xFFFFFFFF and is not
  // sign-extended. A float is kept as its bit pattern, so 1.5f reads 0x3FC00000.
  EXPECT_EQ(Values(), (std::vector<uint64_t>{0xFFFFFFFFu, Ref(e.get()), 0, 0x3FC00000u}));
  // A null reference gets tag 0, the same as a number; only the live object in the second slot is
  // tagged 1.
  EXPECT_EQ(Tags(), (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(S().PopFloat(), 1.5f);
  EXPECT_EQ(S().PopReference(), nullptr);
  EXPECT_EQ(S().PopReference(), e.get());
  EXPECT_EQ(S().PopInt(), -1);
  EXPECT_EQ(S().Depth(), 0);
  // The tag pointer has to come back to its start along with the value pointer, or the next push
  // would put its tag beside another slot's value.
  EXPECT_EQ(S().m_pTagTop, m_frame.m_tags);
  EXPECT_TRUE(m_log.lines.empty());
}

TEST_F(OperandStackTest, DuplicateRoutines) {
  Instance<java_lang_Exception> e;
  S().PushInt(7);               // x
  S().PushReference(e.get());   // a
  S().PushInt(9);               // b
  S().Dup2X1();
  // a, b, x, a, b — each tag travels with its value.
  EXPECT_EQ(Values(), (std::vector<uint64_t>{Ref(e.get()), 9, 7, Ref(e.get()), 9}));
  EXPECT_EQ(Tags(), (std::vector<int>{1, 0, 0, 1, 0}));
  // Dump reads a slot tagged 1 as an object: copied in place, a's tag would
  // sit on the int 9 and Dump would read address 9.
  S().Dump();
  // The object's address differs from run to run, so the expected line is formatted here.
  // Positions count down from the top, which is -1.
  auto refLine = [&](int position) {
    char line[128];
    std::snprintf(line, sizeof line, "\t%d value=0x%" PRIx64 " class=java_lang_Exception", position,
                  Ref(e.get()));
    return std::string(line);
  };
  EXPECT_EQ(m_log.lines, (Lines{"OperandStack dump:", "\t-1 value=0x9 class=?", refLine(-2),
                                "\t-3 value=0x7 class=?", "\t-4 value=0x9 class=?", refLine(-5)}));
  m_log.lines.clear();
  S().Dup2();
  EXPECT_EQ(Values(), (std::vector<uint64_t>{Ref(e.get()), 9, 7, Ref(e.get()), 9, Ref(e.get()), 9}));
  EXPECT_EQ(Tags(), (std::vector<int>{1, 0, 0, 1, 0, 1, 0}));

  // Each Dup push takes two slots, so the two calls fill this frame of four exactly and must not
  // report an overflow.
  OperandStackFrame<4> small;
  small.m_stack.PushReferenceDup(e.get());
  small.m_stack.PushIntDup(-3);
  EXPECT_EQ(small.m_stack.PopInt(), -3);
  EXPECT_EQ(small.m_stack.PopInt(), -3);
  EXPECT_EQ(small.m_stack.PopReference(), e.get());
  EXPECT_EQ(small.m_stack.PopReference(), e.get());
  // The frame is empty again, so this pair lands in slots 0 and 1, whose tags were last set to 1
  // for e. Reading 0 below shows that a null push rewrites the tag instead of leaving the old one.
  small.m_stack.PushReferenceDup(nullptr);
  EXPECT_EQ(small.m_tags[0], 0);
  EXPECT_EQ(small.m_tags[1], 0);
  EXPECT_TRUE(m_log.lines.empty());
}

TEST_F(OperandStackTest, Comparisons) {
  struct IntRow {
    int32_t a, b;
    bool ge, eq;
  } ints[] = {{1, 2, false, false}, {2, 2, true, true}, {3, 2, true, false},
              {-1, 1, false, false}, {std::numeric_limits<int32_t>::min(), -1, false, false}};
  // The value pushed first is the left operand, so 3 then 2 answers true for >=. The row -1, 1
  // needs a signed comparison: taken as unsigned, 0xFFFFFFFF would be >= 1. Each comparison
  // consumes both operands, which is why they are pushed again for the second one.
  for (const IntRow& r : ints) {
    S().PushInt(r.a);
    S().PushInt(r.b);
    EXPECT_EQ(S().CompareIntsGe(), r.ge) << r.a << " " << r.b;
    S().PushInt(r.a);
    S().PushInt(r.b);
    EXPECT_EQ(S().CompareIntsEq(), r.eq) << r.a << " " << r.b;
    EXPECT_EQ(S().Depth(), 0);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct FloatRow {
    float a, b;
    int32_t result;
  } floats[] = {{1, 1, 0}, {2, 1, 1}, {1, 2, -1}, {nan, 1, -1}, {1, nan, -1},
                {inf, inf, 0}, {-inf, -inf, 0}, {inf, 1, 1}, {0.0f, -0.0f, 0}};
  // A NaN on either side gives -1. Equal infinities must give 0, which testing the sign of a - b
  // would miss because inf - inf is NaN, and 0.0 equals -0.0 although their bits differ.
  for (const FloatRow& r : floats) {
    S().PushFloat(r.a);
    S().PushFloat(r.b);
    S().CompareFloats();
    ASSERT_EQ(S().Depth(), 1);
    EXPECT_EQ(Tags(), std::vector<int>{0});
    EXPECT_EQ(S().PopInt(), r.result) << r.a << " " << r.b;
  }
}

TEST_F(OperandStackTest, PopBooleanIsOneForAnyNonZeroSlot) {
  Instance<java_lang_Exception> e;
  S().PushInt(0);
  S().PushInt(256);
  S().PushInt(-1);
  S().PushReference(e.get());
  // Pops run from the last push back: the reference, -1, 256, then 0. The 256 would come out as 0
  // if only its low byte were looked at.
  EXPECT_EQ(S().PopBoolean(), 1);
  EXPECT_EQ(S().PopBoolean(), 1);
  EXPECT_EQ(S().PopBoolean(), 1);
  EXPECT_EQ(S().PopBoolean(), 0);
}

TEST_F(OperandStackTest, InstanceOfAndCheckCast) {
  Instance<java_io_EOFException> eof;
  S().PushReference(eof.get());
  S().InstanceOf(k_java_lang_Exception);
  // The answer takes the place of the reference, so the tag must fall from 1 to 0 or the number 1
  // would pass for an object.
  EXPECT_EQ(Tags(), std::vector<int>{0});
  EXPECT_EQ(S().PopInt(), 1);
  S().PushReference(eof.get());
  S().InstanceOf(k_java_lang_RuntimeException);
  EXPECT_EQ(S().PopInt(), 0);
  // Null is an instance of nothing, not even of the root class.
  S().PushReference(nullptr);
  S().InstanceOf(k_Object);
  EXPECT_EQ(S().PopInt(), 0);

  // CheckCast leaves the value; only a failing non-null cast is reported.
  S().PushReference(eof.get());
  S().CheckCast(k_java_io_IOException);
  EXPECT_TRUE(m_log.lines.empty());
  S().CheckCast(k_java_lang_RuntimeException);
  EXPECT_EQ(m_log.lines, (Lines{"check cast", "stacktrace:"}));
  // The failed cast was only logged; the reference is still on top for the code that follows.
  EXPECT_EQ(S().PopReference(), eof.get());
  m_log.lines.clear();
  S().PushReference(nullptr);
  S().CheckCast(k_java_lang_RuntimeException);
  EXPECT_TRUE(m_log.lines.empty());
}

TEST_F(OperandStackTest, DumpListsSlotsFromTheTop) {
  Instance<java_io_EOFException> eof;
  S().PushInt(-1);
  S().PushReference(eof.get());
  S().PushReference(nullptr);
  S().PushInt(0x1234);
  S().Dump();
  char refLine[128];
  std::snprintf(refLine, sizeof refLine, "\t-3 value=0x%" PRIx64 " class=java_io_EOFException",
                static_cast<uint64_t>(reinterpret_cast<uintptr_t>(eof.get())));
  EXPECT_EQ(m_log.lines, (Lines{"OperandStack dump:", "\t-1 value=0x1234 class=?", "\t-2 value=0x0 class=?",
                                refLine, "\t-4 value=0xffffffff class=?"}));
  m_log.lines.clear();
  // With no live slots Dump still prints its heading, and nothing after it.
  OperandStackFrame<1> empty;
  empty.m_stack.Dump();
  EXPECT_EQ(m_log.lines, Lines{"OperandStack dump:"});
}

TEST_F(OperandStackTest, OverflowAndUnderflowAreLoggedAndDropped) {
  OperandStackFrame<2> frame;
  OperandStack& s = frame.m_stack;
  // A pop from an empty stack yields 0 and leaves the depth at 0 rather than moving below the
  // base.
  EXPECT_EQ(s.PopInt(), 0);
  EXPECT_EQ(m_log.lines, (Lines{"OperandStack underflow", "stacktrace:"}));
  EXPECT_EQ(s.Depth(), 0);
  m_log.lines.clear();
  s.PushInt(1);
  s.PushInt(2);
  s.PushInt(3);
  EXPECT_EQ(m_log.lines, (Lines{"OperandStack overflow", "stacktrace:"}));
  EXPECT_EQ(s.Depth(), 2);
  m_log.lines.clear();
  s.Dup2();  // no room for two more
  EXPECT_EQ(m_log.lines, (Lines{"OperandStack overflow", "stacktrace:"}));
  // Finding 2 on top shows that neither the push of 3 nor the refused Dup2 wrote over a live slot.
  EXPECT_EQ(s.PopInt(), 2);
  m_log.lines.clear();
  s.Dup2();  // needs two
  s.Dup2X1();  // needs three
  // One slot is left, so both calls are refused whole, each with its own report, and the remaining
  // 1 can still be popped.
  EXPECT_EQ(m_log.lines, (Lines{"OperandStack underflow", "stacktrace:", "OperandStack underflow", "stacktrace:"}));
  EXPECT_EQ(s.Depth(), 1);
  EXPECT_EQ(s.PopInt(), 1);
}

}  // namespace
}  // namespace object_model_test
