/*
 * Joins a looked-up string constant and a decimal number in a StringBuffer, which is rooted before
 * its first use because the later steps may allocate and run the collector.
 */
#include "classlib/support/constant_with_number.h"

#include "classlib/support/string_constant_lookup.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/string_buffer.h"

String* ConstantWithNumber(int32_t constantIndex, int32_t number) {
  LocalRoots<1> roots;
  StringBuffer* sb = New<StringBuffer>();
  if (!sb) return nullptr;
  roots[0] = sb;
  sb->_init_int(StringBuffer::kDefaultCapacity);
  sb->append_String(LibraryStringConstant(constantIndex));
  sb->append_int(number);
  return sb->toString();
}
