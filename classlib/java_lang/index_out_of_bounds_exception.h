#pragma once
// java.lang.IndexOutOfBoundsException (class 36). Vector's lastIndexOf throws
// it with the decimal text of the index.

#include <cstdint>

#include "runtime/throwable.h"

CVL_THROWABLE_SUBCLASS(java_lang_IndexOutOfBoundsException, java_lang_RuntimeException)

// A new exception whose message is the decimal text of `index`; null when
// the heap has none to give (already reported).
java_lang_IndexOutOfBoundsException* NewIndexOutOfBoundsException(int32_t index);
