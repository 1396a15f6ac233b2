// java.util.Stack: push, peek, pop and search over Vector, and the empty
// stack's exception.

#include "classlib/java_util/stack.h"

#include <gtest/gtest.h>

#include "runtime/array.h"
#include "runtime/new_object.h"
#include "util_test_support.h"

namespace util_test {
namespace {

using StackTest = UtilTest;

// New only creates the object. The constructor is the separate _init_ call, which has to come
// before any use.
java_util_Stack* NewStack() {
  java_util_Stack* s = New<java_util_Stack>();
  s->_init_();
  return s;
}

// Null becomes -999, a value no test here pushes, so a missing element fails the comparison
// instead of crashing. The cast is unchecked: o must be an Integer.
int32_t IntOf(Object* o) { return o ? static_cast<java_lang_Integer*>(o)->intValue() : -999; }

TEST_F(StackTest, PushPeekSearchAndPopInOrder) {
  java_util_Stack* s = NewStack();
  EXPECT_EQ(s->capacity(), 10);
  EXPECT_TRUE(s->empty());
  Object* a = Int(1);
  Object* b = Int(2);
  EXPECT_EQ(s->push(a), a);
  EXPECT_EQ(s->push(b), b);
  EXPECT_FALSE(s->empty());
  // search is one-based from the top: b was pushed last and gives 1, a lies below it and gives 2.
  EXPECT_EQ(s->search(a), 2);
  EXPECT_EQ(s->search(b), 1);
  Object* absent = Int(3);
  EXPECT_EQ(s->search(absent), -1);
  EXPECT_EQ(s->search(nullptr), -1);
  EXPECT_EQ(Value(s->peek()), b);
  EXPECT_EQ(s->size(), 2);

  EXPECT_EQ(Value(s->pop()), b);
  EXPECT_EQ(Value(s->pop()), a);
  EXPECT_EQ(Caught(), nullptr);
  EXPECT_TRUE(s->empty());
  // Read straight from the backing array, since size() no longer covers these slots. A reference
  // left there would keep the popped object alive.
  EXPECT_EQ(s->elementData->Get(0), nullptr);  // popped slots are cleared
  EXPECT_EQ(s->elementData->Get(1), nullptr);

  EXPECT_EQ(Value(s->pop()), nullptr);
  java_lang_Throwable* e = Caught();
  EXPECT_EQ(Describe(e), Thrown(k_java_util_EmptyStackException, "default message"));
  EXPECT_EQ(e->message, Constant(kStr_Empty));
}

TEST_F(StackTest, EmptyStackThrowsFromPeekAndPopAndStaysEmpty) {
  java_util_Stack* s = NewStack();
  Value(s->peek());
  EXPECT_EQ(Describe(Caught()), Thrown(k_java_util_EmptyStackException, "default message"));
  Value(s->pop());
  EXPECT_EQ(Describe(Caught()), Thrown(k_java_util_EmptyStackException, "default message"));
  EXPECT_EQ(s->size(), 0);
  EXPECT_EQ(s->capacity(), 10);

  // A handler for RuntimeException takes it.
  static constexpr CatchTableEntry kCatchRuntime[] = {{k_java_lang_RuntimeException, 0, 1},
                                                      kCatchTableEnd};
  // Left pending this time, because FindCatchHandler needs it. State 0 lies in the entry's range,
  // which starts at 0 and ends before 1.
  Value(s->pop());
  ASSERT_TRUE(CheckPendingException(0));
  EXPECT_EQ(FindCatchHandler(kCatchRuntime), 0);
}

TEST_F(StackTest, SearchCountsFromTheTopToTheNearestMatch) {
  java_util_Stack* s = NewStack();
  for (int32_t key : {5, 6, 5, 7}) s->push(Int(key));
  Object* five = Int(5);  // equal, not the same object
  // From the bottom the stack is 5, 6, 5, 7. The nearest 5 is second from the top; the one at the
  // bottom, at distance 4, is not the answer.
  EXPECT_EQ(s->search(five), 2);
  Object* six = Int(6);
  EXPECT_EQ(s->search(six), 3);
  // A pushed null is an element like the others, so searching for null now finds it at the top.
  s->push(nullptr);
  EXPECT_EQ(s->search(nullptr), 1);
  EXPECT_EQ(IntOf(Value(s->elementAt(0))), 5);
}

// A stack that reports itself empty: the operations go by the method table.
class AlwaysEmptyStack : public java_util_Stack {
 public:
  int32_t size() override { return 0; }
};

TEST_F(StackTest, ReadsTheSizeThroughTheMethodTable) {
  AlwaysEmptyStack* s = New<AlwaysEmptyStack>();
  s->_init_();
  // push still stores the element, so elementCount is 1, while empty() and peek() follow the
  // overridden size() and see nothing.
  s->push(Int(1));
  EXPECT_EQ(s->elementCount, 1);
  EXPECT_TRUE(s->empty());
  Value(s->peek());
  EXPECT_EQ(Describe(Caught()), Thrown(k_java_util_EmptyStackException, "default message"));
  EXPECT_EQ(s->elementCount, 1);
}

TEST_F(StackTest, ElementsSurviveCollectionsThroughTheStackAlone) {
  java_util_Stack* s = NewStack();
  // No local keeps the Integers. Thirty pushes also outgrow the initial capacity of 10, so the
  // collections at i = 0, 7, 14, 21 and 28 meet different backing arrays.
  for (int32_t i = 0; i < 30; ++i) {
    s->push(Int(i));
    if (i % 7 == 0) Collect();
  }
  Collect();
  for (int32_t i = 29; i >= 0; --i) EXPECT_EQ(IntOf(Value(s->pop())), i);
  EXPECT_EQ(Caught(), nullptr);
}

}  // namespace
}  // namespace util_test
