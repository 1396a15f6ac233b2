/*
 * Gives the throwing templates and the index and empty-stack helpers one common end. ThrowMade
 * roots the new exception, makes it pending unless it is null, and answers kThrown either way, so
 * callers can return its result directly.
 */
#include "classlib/support/throw_new.h"

#include "classlib/java_lang/array_index_out_of_bounds_exception.h"
#include "classlib/java_lang/index_out_of_bounds_exception.h"
#include "classlib/java_util/empty_stack_exception.h"
#include "runtime/local_roots.h"

ThrownResult ThrowMade(java_lang_Throwable* made) {
  LocalRoots<1> roots;
  roots[0] = made;
  if (made) ThrowException(made);
  return kThrown;
}

ThrownResult ThrowArrayIndexError(int32_t index) {
  return ThrowMade(NewArrayIndexOutOfBoundsException(index));
}

ThrownResult ThrowIndexError(int32_t index) { return ThrowMade(NewIndexOutOfBoundsException(index)); }

ThrownResult ThrowEmptyStack() { return ThrowMade(NewEmptyStackException()); }
