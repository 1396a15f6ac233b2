#pragma once
// java.util.EmptyStackException (class 52): Stack's peek and pop on an empty
// stack. The library only ever builds it with _init_() (the default message).

#include "runtime/throwable.h"

CVL_THROWABLE_SUBCLASS(java_util_EmptyStackException, java_lang_RuntimeException)

// A new exception built with _init_(); null when the heap has none to give
// (already reported).
java_util_EmptyStackException* NewEmptyStackException();
