/*
 * Runs a last-in, first-out stack on a Vector whose last element is the top. pop takes its answer
 * from peek, so an empty stack throws there, before anything is removed.
 */
#include "classlib/java_util/stack.h"

#include "classlib/support/throw_new.h"

void java_util_Stack::_init_() { java_util_Vector::_init_(); }

Object* java_util_Stack::push(Object* o) {
  addElement(o);
  return o;
}

MayThrow<Object*> java_util_Stack::peek() {
  RT_ENTRY();
  enum : int32_t { S_elementAt };
  const int32_t n = size();
  if (n == 0) {
    return ThrowEmptyStack();
  }
  Object* top = nullptr;
  RT_ASSIGN(top, S_elementAt, elementAt(n - 1), kThrown);
  return top;
}

MayThrow<Object*> java_util_Stack::pop() {
  RT_ENTRY();
  enum : int32_t { S_peek, S_removeElementAt };
  Object* top = nullptr;
  RT_ASSIGN(top, S_peek, peek(), kThrown);
  RT_CALL(S_removeElementAt, removeElementAt(size() - 1), kThrown);
  return top;
}

bool java_util_Stack::empty() { return size() == 0; }

int32_t java_util_Stack::search(Object* o) {
  // From the last element, so this cannot throw.
  const int32_t index = lastIndexOf(o);
  // Of three elements, index 2 is the top and gives 1, while index 0 gives 3.
  return index < 0 ? -1 : size() - index;
}
