/*
 * Builds the exception together with its message, the prefix constant followed by the index. The
 * factory allocates and roots the object, then _init_int assembles the text.
 */
#include "classlib/java_lang/array_index_out_of_bounds_exception.h"

#include "classlib/support/string_constant_lookup.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/string_buffer.h"

void java_lang_ArrayIndexOutOfBoundsException::_init_int(int32_t index) {
  // The message is assembled over several allocations.
  LocalRoots<2> roots;
  roots[0] = this;
  // The null message goes in first, so the early return below leaves an initialised exception
  // without text.
  _init_(static_cast<String*>(nullptr));
  StringBuffer* sb = New<StringBuffer>();
  if (!sb) return;
  roots[1] = sb;
  sb->_init_();
  sb->append_String(LibraryStringConstant(kStr_ArrayIndexOutOfRange));
  sb->append_int(index);
  message = sb->toString();
}

java_lang_ArrayIndexOutOfBoundsException* NewArrayIndexOutOfBoundsException(int32_t index) {
  LocalRoots<1> roots;
  auto* e = New<java_lang_ArrayIndexOutOfBoundsException>();
  if (!e) return nullptr;
  roots[0] = e;
  // An index of -1 ends the message with "-1".
  e->_init_int(index);
  return e;
}
