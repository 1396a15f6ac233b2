#pragma once
// java.lang.ArrayIndexOutOfBoundsException (class 27): what the collections
// throw for an index outside their elements, and the calendar for a field
// number outside its table.

#include <cstdint>

#include "classlib/java_lang/index_out_of_bounds_exception.h"

class java_lang_ArrayIndexOutOfBoundsException : public java_lang_IndexOutOfBoundsException {
 public:
  using Super = java_lang_IndexOutOfBoundsException;
  static constexpr int16_t kClassIndex = k_java_lang_ArrayIndexOutOfBoundsException;

  // Message: the index-prefix constant followed by the decimal index, built
  // in a StringBuffer of the default capacity.
  void _init_int(int32_t index);
};

// A new exception built with _init_int(index); null when the heap has none to
// give (already reported).
java_lang_ArrayIndexOutOfBoundsException* NewArrayIndexOutOfBoundsException(int32_t index);
