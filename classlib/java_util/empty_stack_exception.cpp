/*
 * Allocates the exception and keeps it rooted while its constructor body runs; a failed allocation
 * skips both.
 */
#include "classlib/java_util/empty_stack_exception.h"

#include "runtime/local_roots.h"
#include "runtime/new_object.h"

java_util_EmptyStackException* NewEmptyStackException() {
  LocalRoots<1> roots;
  auto* e = New<java_util_EmptyStackException>();
  if (!e) return nullptr;
  roots[0] = e;
  e->_init_();
  return e;
}
