#pragma once
// java.io.PrintStream (class 24): text onto a wrapped output stream. Every
// operation catches and drops a java_io_IOException of the wrapped stream
// (any other exception passes to the caller) and keeps no error state.
// Text goes out as the low byte of each unit. A null wrapped stream, or a
// null String or Object printed, is not an error: nothing is written for the
// first, "null" for the others.

#include <cstdint>

#include "classlib/java_io/output_stream.h"

class CharArray;
class String;

class java_io_PrintStream : public java_io_OutputStream {
 public:
  static constexpr int16_t kClassIndex = k_java_io_PrintStream;
  static void RegisterFields(java_io_PrintStream* object);

  void _init_(java_io_OutputStream* wrapped) { out = wrapped; }

  // Slots 6-10: forwarded, write(b) through slot 9.
  MayThrow<void> close() override;
  MayThrow<void> flush() override;
  MayThrow<void> write(int32_t b) override;
  MayThrow<void> write(ByteArray* b, int32_t off, int32_t len) override;
  MayThrow<void> write(ByteArray* b) override;

  bool checkError() { return false; }
  void setError() {}

  MayThrow<void> print_char(char16_t c);
  MayThrow<void> print_CharArray(CharArray* s);
  MayThrow<void> print_String(String* s);
  MayThrow<void> print_boolean(bool b);
  MayThrow<void> print_int(int32_t i);
  // Prints the low 32 bits only, as the platform always has.
  MayThrow<void> print_long(int64_t l);
  MayThrow<void> print_Object(Object* o);

  MayThrow<void> println();
  MayThrow<void> println_char(char16_t c);
  MayThrow<void> println_String(String* s);
  MayThrow<void> println_Object(Object* o);
  MayThrow<void> println_boolean(bool b);
  MayThrow<void> println_int(int32_t i);

  java_io_OutputStream* out;
};

// new PrintStream(out); null only when the heap has none to give.
java_io_PrintStream* NewPrintStream(java_io_OutputStream* out);
