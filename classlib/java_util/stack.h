#pragma once
// java.util.Stack (class 56): a Vector whose end is the top. It reads its
// size through the method table, as its callers may have overridden it.

#include <cstdint>

#include "classlib/java_util/vector.h"

class java_util_Stack : public java_util_Vector {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Stack;
  // No fields of its own: Vector's RegisterFields serves.

  void _init_();  // Vector (10, 0)

  // Adds o on top and answers it.
  Object* push(Object* o);
  // The top element. Empty: throws EmptyStackException.
  MayThrow<Object*> peek();
  // Takes the top element off and answers it. Empty: throws
  // EmptyStackException and changes nothing.
  MayThrow<Object*> pop();
  bool empty();
  // 1 for the top, counting down; -1 when absent.
  int32_t search(Object* o);
};
