/*
 * Converts values to text and sends the bytes to a wrapped stream, hiding that stream's
 * IOExceptions. The print methods for strings, numbers, booleans and objects meet in print_String,
 * which sends one byte array; single characters go straight to the wrapped write(int). Each call
 * on the wrapped stream is followed at once by DropIOException, which decides from the pending
 * exception whether the caller sees a failure. A dropped exception looks like success, so output
 * may be lost without notice.
 */
#include "classlib/java_io/print_stream.h"

#include "classlib/support/string_constant_lookup.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/number.h"
#include "runtime/string_object.h"

namespace {

// Shared by every wrapped call in the file, so one catch table serves them all.
enum : int32_t { S_wrapped };
// An IOException of the wrapped stream's call is dropped.
constexpr CatchTableEntry kCatchIOException[] = {{k_java_io_IOException, S_wrapped, S_wrapped + 1},
                                                 kCatchTableEnd};

// After a call of the wrapped stream: an IOException is caught and dropped,
// any other exception stays pending for the caller.
MayThrow<void> DropIOException() {
  if (!CheckPendingException(S_wrapped)) return {};
  // A result of 0 means the IOException entry matched; any other exception is passed on through
  // kThrown.
  if (FindCatchHandler(kCatchIOException) == 0) return {};
  return kThrown;
}

}  // namespace

void java_io_PrintStream::RegisterFields(java_io_PrintStream* object) {
  RegisterReferenceFieldsOf(object, object->out);
}

// ---- forwarded stream operations

MayThrow<void> java_io_PrintStream::close() {
  RT_ENTRY();
  if (!out) return {};
  // The MayThrow result is discarded on purpose: the exception itself stays pending, and the next
  // line examines it. No other call may come between the two.
  MayThrowAccess::Drop(out->close());
  return DropIOException();
}

MayThrow<void> java_io_PrintStream::flush() {
  RT_ENTRY();
  if (!out) return {};
  MayThrowAccess::Drop(out->flush());
  return DropIOException();
}

MayThrow<void> java_io_PrintStream::write(int32_t b) {
  RT_ENTRY();
  if (!out) return {};
  MayThrowAccess::Drop(out->write(b));
  return DropIOException();
}

MayThrow<void> java_io_PrintStream::write(ByteArray* b, int32_t off, int32_t len) {
  RT_ENTRY();
  if (!out) return {};
  MayThrowAccess::Drop(out->write(b, off, len));
  return DropIOException();
}

MayThrow<void> java_io_PrintStream::write(ByteArray* b) { return write(b, 0, b ? b->Length() : 0); }

// ---- print

MayThrow<void> java_io_PrintStream::print_char(char16_t c) {
  RT_ENTRY();
  if (!out) return {};
  // The unit is passed whole and a byte stream keeps its low 8 bits: U+20AC would come out as
  // 0xAC.
  MayThrowAccess::Drop(out->write(static_cast<int32_t>(c)));
  return DropIOException();
}

MayThrow<void> java_io_PrintStream::print_CharArray(CharArray* s) {
  RT_ENTRY();
  enum : int32_t { S_unit };
  if (!s) return print_String(nullptr);
  LocalRoots<2> roots;
  roots[0] = this;
  roots[1] = s;
  // Each unit is a separate write. A dropped IOException loses just that unit and the loop goes
  // on; any other exception ends it.
  for (int32_t i = 0; i < s->ElementCount(); ++i) {
    RT_CALL(S_unit, print_char(s->Get(i)), kThrown);
  }
  return {};
}

MayThrow<void> java_io_PrintStream::print_String(String* s) {
  RT_ENTRY();
  if (!out) return {};
  LocalRoots<2> roots;
  roots[0] = this;
  roots[1] = s;
  ByteArray* bytes = nullptr;
  // Null is replaced here, so print_CharArray and print_Object can simply pass nullptr on.
  if (s) {
    bytes = s->getBytes();
  } else {
    String* text = NewString("null");
    bytes = text ? text->getBytes() : nullptr;
  }
  if (!bytes) return {};  // the heap has reported it
  MayThrowAccess::Drop(out->write(bytes));
  return DropIOException();
}

MayThrow<void> java_io_PrintStream::print_boolean(bool b) {
  LocalRoots<1> roots;
  roots[0] = this;
  return print_String(LibraryStringConstant(b ? kStr_TrueText : kStr_FalseText));
}

MayThrow<void> java_io_PrintStream::print_int(int32_t i) {
  LocalRoots<1> roots;
  roots[0] = this;
  return print_String(java_lang_Integer::toString_int(i));
}

// For example, 4294967297 (2^32 + 1) prints as 1.
MayThrow<void> java_io_PrintStream::print_long(int64_t l) { return print_int(static_cast<int32_t>(l)); }

MayThrow<void> java_io_PrintStream::print_Object(Object* o) {
  LocalRoots<1> roots;
  roots[0] = this;
  // An object whose toString() returns null prints as "null" too.
  return print_String(o ? o->toString() : nullptr);
}

// ---- println

MayThrow<void> java_io_PrintStream::println() { return print_char(u'\n'); }

// Value and newline are separate writes. An exception leaving the print step skips the newline,
// but a dropped IOException does not, so a line can end up holding only its newline. The name
// argument is pasted onto both print_ and println_, so each use needs a matching pair.
#define CVL_PRINTLN(name, type)                                  \
  MayThrow<void> java_io_PrintStream::println_##name(type value) { \
    RT_ENTRY();                                                  \
    enum : int32_t { S_print, S_newline };                       \
    RT_CALL(S_print, print_##name(value), kThrown);              \
    RT_CALL(S_newline, println(), kThrown);                      \
    return {};                                                   \
  }

CVL_PRINTLN(char, char16_t)
CVL_PRINTLN(String, String*)
CVL_PRINTLN(Object, Object*)
CVL_PRINTLN(boolean, bool)
CVL_PRINTLN(int, int32_t)

#undef CVL_PRINTLN

java_io_PrintStream* NewPrintStream(java_io_OutputStream* out) {
  // Keeps the wrapped stream rooted until the new object holds it.
  LocalRoots<1> roots;
  roots[0] = out;
  auto* stream = New<java_io_PrintStream>();
  if (stream) stream->_init_(out);
  return stream;
}
