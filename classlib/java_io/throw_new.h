#pragma once
// Throwing a fresh exception of the stream classes: a new E without a message
// becomes the pending exception, and the thrower returns what this answers.
//
//   if (value < 0) return ThrowNew<java_io_EOFException>();

#include "runtime/exception.h"
#include "runtime/new_object.h"
#include "runtime/throwable.h"

template <class E>
ThrownResult ThrowNew() {
  static_assert(std::is_base_of_v<java_lang_Throwable, E>, "only a Throwable is thrown");
  // Without an object (the heap has reported it) nothing becomes pending.
  if (E* e = New<E>()) {
    e->java_lang_Throwable::_init_(nullptr);
    ThrowException(e);
  }
  return kThrown;
}
