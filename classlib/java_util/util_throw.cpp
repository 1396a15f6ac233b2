/*
 * Makes a java.util exception pending for the caller. Each public function builds its exception
 * object and passes it to Throw, which roots it and hands it to ThrowException. A null object
 * means the allocation failed, and Throw then returns with nothing pending.
 */
#include "classlib/java_util/util_throw.h"

#include "classlib/java_lang/array_index_out_of_bounds_exception.h"
#include "classlib/java_lang/exception_classes.h"
#include "classlib/java_lang/index_out_of_bounds_exception.h"
#include "classlib/java_util/empty_stack_exception.h"
#include "classlib/java_util/string_constant_lookup.h"
#include "runtime/exception.h"
#include "runtime/local_roots.h"

namespace {

// The exception is held as a root from its making to its throw, which
// allocates the trace text.
void Throw(java_lang_Throwable* made) {
  LocalRoots<1> roots;
  roots[0] = made;
  if (made) ThrowException(made);
}

}  // namespace

void ThrowArrayIndexError(int32_t index) { Throw(NewArrayIndexOutOfBoundsException(index)); }

void ThrowIndexError(int32_t index) { Throw(NewIndexOutOfBoundsException(index)); }

// The message is looked up first, so it is ready before the exception is allocated.
void ThrowIllegalArgument(int32_t constantIndex) {
  Throw(NewThrowable<java_lang_IllegalArgumentException>(LibraryStringConstant(constantIndex)));
}

void ThrowNullPointer() { Throw(NewThrowable<java_lang_NullPointerException>()); }

void ThrowEmptyStack() { Throw(NewEmptyStackException()); }
