// Throwable's ()-constructor, apart from the runtime's part of the class
// because the default message is a string constant of the library's table.

#include "classlib/support/string_constant_lookup.h"
#include "runtime/local_roots.h"
#include "runtime/throwable.h"

void java_lang_Throwable::_init_() {
  // The look-up may allocate (a missing constant gives a new empty String).
  LocalRoots<1> roots;
  roots[0] = this;
  _init_(LibraryStringConstant(kStr_Empty));
}
