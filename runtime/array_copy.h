#pragma once
// System.arraycopy. java_lang_System (class 46) is the home of the System
// class's natives; this is the one the runtime itself provides.

#include <cstdint>

#include "runtime/object.h"

class java_lang_System {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_System;

  // Copies length elements of src from srcPos to dst at dstPos as one block
  // move (the two may be the same array and overlap). Checks, in this order,
  // each logging its message with the stack trace and copying nothing:
  // "NullPointerException" (src or dst null), "ArrayStoreException" (not two
  // arrays of the same class), "arraycopy length" (length < 0); then, for a
  // non-zero length, "src_position" / "dst_position" for a negative position,
  // a position at or past the array's end, or a range running past it.
  static void arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos, int32_t length);
};
