/*
 * Creates the exception with the index as decimal text.
 */
#include "classlib/java_lang/index_out_of_bounds_exception.h"

#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/number.h"

java_lang_IndexOutOfBoundsException* NewIndexOutOfBoundsException(int32_t index) {
  LocalRoots<1> roots;
  auto* e = New<java_lang_IndexOutOfBoundsException>();
  if (!e) return nullptr;
  // Rooted before toString_int, which makes a String while the exception is otherwise
  // unreferenced.
  roots[0] = e;
  e->_init_(java_lang_Integer::toString_int(index));
  return e;
}
