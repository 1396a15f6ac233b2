#pragma once
// Throwing a fresh exception of the class library: the thrower makes a new
// exception pending and returns what these answer, in one statement:
//
//   if (value < 0) return ThrowNew<java_io_EOFException>(nullptr);  // no message
//   if (!other) return ThrowNew<java_lang_NullPointerException>();  // the () message
//   if (n <= 0) return ThrowNewWithConstant<java_lang_IllegalArgumentException>(
//                   kStr_RandomBoundNotPositive);
//   if (index >= elementCount) return ThrowArrayIndexError(index);
//
// The exception is held as a root from its making to its throw, which
// allocates the trace text. Should the heap have no object to give, it has
// reported that, and the runtime's out-of-memory path decides what is pending.

#include <cstdint>
#include <type_traits>

#include "classlib/java_lang/exception_classes.h"
#include "classlib/support/string_constant_lookup.h"
#include "runtime/exception.h"
#include "runtime/throwable.h"

class String;

// Throws an exception its own constructor has made (null: nothing to throw).
ThrownResult ThrowMade(java_lang_Throwable* made);

// new E(): the message is the () constructor's.
template <class E>
ThrownResult ThrowNew() {
  static_assert(std::is_base_of_v<java_lang_Throwable, E>, "only a Throwable is thrown");
  return ThrowMade(NewThrowable<E>());
}

// new E(message); a null message stays null (the stream classes throw
// without a message).
template <class E>
ThrownResult ThrowNew(String* message) {
  static_assert(std::is_base_of_v<java_lang_Throwable, E>, "only a Throwable is thrown");
  return ThrowMade(NewThrowable<E>(message));
}

// ArrayIndexOutOfBoundsException(index): the collections' index errors.
ThrownResult ThrowArrayIndexError(int32_t index);
// IndexOutOfBoundsException with the decimal text of `index`.
ThrownResult ThrowIndexError(int32_t index);
// EmptyStackException().
ThrownResult ThrowEmptyStack();

// new E(string constant `constantIndex`).
template <class E>
ThrownResult ThrowNewWithConstant(int32_t constantIndex) {
  return ThrowNew<E>(LibraryStringConstant(constantIndex));
}
