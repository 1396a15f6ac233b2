// Appends and inserts of every value type. Numbers are formatted on the stack
// with the application's printf formats and go into the insert core as a span.

#include "runtime/string_buffer.h"
#include "runtime/string_units.h"

namespace {
const char* BooleanText(bool b) { return b ? "true" : "false"; }
}  // namespace

// Appending is insertion at currentLength: the offset always passes OpenGap's check and there is
// no tail to move.
StringBuffer* StringBuffer::append_String(String* s) { return InsertString(currentLength, s); }

// The address of the parameter is good enough, because insert copies the unit before it returns.
StringBuffer* StringBuffer::append_char(char16_t c) { return insert(currentLength, &c, 1); }

StringBuffer* StringBuffer::append_int(int32_t i) { return insert_int_int(currentLength, i); }

StringBuffer* StringBuffer::append_long(int64_t l) { return insert_int_long(currentLength, l); }

StringBuffer* StringBuffer::append_float(float f) { return insert_int_float(currentLength, f); }

StringBuffer* StringBuffer::append_double(double d) { return insert_int_double(currentLength, d); }

// The text is a string literal, so no String is allocated and insertCString has no need to copy it
// aside.
StringBuffer* StringBuffer::append_boolean(bool b) {
  return insertCString(currentLength, BooleanText(b));
}

// The offset is taken before o->toString() runs, so text which that call might add to this buffer
// would end up after the inserted text.
StringBuffer* StringBuffer::append_Object(Object* o) { return InsertObject(currentLength, o); }

StringBuffer* StringBuffer::insert_int_String(int32_t offset, String* s) {
  return InsertString(offset, s);
}

StringBuffer* StringBuffer::insert_int_Object(int32_t offset, Object* o) {
  return InsertObject(offset, o);
}

StringBuffer* StringBuffer::insert_int_boolean(int32_t offset, bool b) {
  return insertCString(offset, BooleanText(b));
}

StringBuffer* StringBuffer::insert_int_char(int32_t offset, char16_t c) {
  return insert(offset, &c, 1);
}

// The formatted text lives in this frame, and insert has copied it by the time the frame ends. The
// long, float and double versions work the same way, differing only in the formatter.
StringBuffer* StringBuffer::insert_int_int(int32_t offset, int32_t i) {
  NumberText text = Int32Text(i);
  return insert(offset, text.units, text.count);
}

StringBuffer* StringBuffer::insert_int_long(int32_t offset, int64_t l) {
  NumberText text = Int64Text(l);
  return insert(offset, text.units, text.count);
}

StringBuffer* StringBuffer::insert_int_float(int32_t offset, float f) {
  NumberText text = FloatText(f);
  return insert(offset, text.units, text.count);
}

StringBuffer* StringBuffer::insert_int_double(int32_t offset, double d) {
  NumberText text = DoubleText(d);
  return insert(offset, text.units, text.count);
}
