#pragma once
// java.io.DataOutputStream (class 19): big-endian numbers and modified UTF-8
// strings onto a wrapped output stream. Single bytes go through this stream's
// own write(int) (slot 8), whole blocks through its write(b) (slot 10); both
// forward to the wrapped stream, whose exceptions pass to the caller. A null
// wrapped stream, or a null String, throws java_lang_NullPointerException.

#include <cstdint>

#include "classlib/java_io/output_stream.h"

class String;

class java_io_DataOutputStream : public java_io_OutputStream {
 public:
  static constexpr int16_t kClassIndex = k_java_io_DataOutputStream;

  static void RegisterFields(java_io_DataOutputStream* object);

  void _init_(java_io_OutputStream* wrapped) { out = wrapped; }

  // Slots 6-10, forwarded; write(b) becomes the wrapped write(b, 0, b.length).
  MayThrow<void> close() override;
  MayThrow<void> flush() override;
  MayThrow<void> write(int32_t b) override;
  MayThrow<void> write(ByteArray* b, int32_t off, int32_t len) override;
  MayThrow<void> write(ByteArray* b) override;

  MayThrow<void> writeBoolean(bool v);
  MayThrow<void> writeByte(int32_t v);
  MayThrow<void> writeShort(int32_t v);
  MayThrow<void> writeChar(int32_t v);
  MayThrow<void> writeInt(int32_t v);
  MayThrow<void> writeLong(int64_t v);
  // Each unit of s as two bytes, high byte first.
  MayThrow<void> writeChars(String* s);
  // The byte count, then s in modified UTF-8, in one write(b). Text whose
  // encoded form exceeds 65535 bytes cannot be counted in 16 bits: it throws
  // java_io_UTFDataFormatException and writes nothing.
  MayThrow<void> writeUTF(String* s);

  java_io_OutputStream* out;

 private:
  // The low `bytes` bytes of v, most significant first, through slot 8.
  MayThrow<void> WriteBigEndian(uint64_t v, int32_t bytes);
};

// new DataOutputStream(out); null only when the heap has none to give.
java_io_DataOutputStream* NewDataOutputStream(java_io_OutputStream* out);
