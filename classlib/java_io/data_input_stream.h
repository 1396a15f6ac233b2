#pragma once
// java.io.DataInputStream (class 18): big-endian numbers and modified UTF-8
// strings over a wrapped input stream. The stream operations are forwarded to
// the wrapped stream's same slot; the typed readers take their single bytes
// through this stream's own read() (slot 8) and their blocks through its own
// read(b, off, len) (slot 6), so a subclass sees every byte.
//
// End of data in a typed reader throws java_io_EOFException, malformed text
// java_io_UTFDataFormatException, both without a message; an exception of the
// wrapped stream passes to the caller unchanged. A null wrapped stream throws
// java_lang_NullPointerException.

#include <cstdint>

#include "classlib/java_io/input_stream.h"

class String;

class java_io_DataInputStream : public java_io_InputStream {
 public:
  static constexpr int16_t kClassIndex = k_java_io_DataInputStream;

  static void RegisterFields(java_io_DataInputStream* object);

  void _init_(java_io_InputStream* wrapped) { in = wrapped; }

  // Slots 6-14, forwarded.
  MayThrow<int32_t> read(ByteArray* b, int32_t off, int32_t len) override;
  MayThrow<int32_t> read(ByteArray* b) override;
  MayThrow<int32_t> read() override;
  MayThrow<int64_t> skip(int64_t n) override;
  MayThrow<int32_t> available() override;
  MayThrow<void> close() override;
  void mark(int32_t readLimit) override;
  MayThrow<void> reset() override;
  bool markSupported() override;

  // Reads until len bytes are in b from off. A read that gives nothing (the
  // end: -1, or 0 for a non-empty request, which would never progress) throws
  // java_io_EOFException instead of looping.
  MayThrow<void> readFully(ByteArray* b);
  MayThrow<void> readFully(ByteArray* b, int32_t off, int32_t len);
  // Skips until n bytes are gone or one skip moves less than 1; the count.
  MayThrow<int32_t> skipBytes(int32_t n);

  MayThrow<bool> readBoolean();
  MayThrow<int8_t> readByte();
  MayThrow<int32_t> readUnsignedByte();
  MayThrow<int16_t> readShort();
  MayThrow<int32_t> readUnsignedShort();
  MayThrow<char16_t> readChar();
  MayThrow<int32_t> readInt();
  MayThrow<int64_t> readLong();
  // An unsigned 16-bit byte count, then that many bytes of modified UTF-8
  // (over-long forms accepted); a new String.
  MayThrow<String*> readUTF();

  java_io_InputStream* in;

 private:
  // One byte through slot 8; EOF thrown at the end.
  MayThrow<int32_t> ReadByteOrThrow();
};

// new DataInputStream(in); null only when the heap has none to give.
java_io_DataInputStream* NewDataInputStream(java_io_InputStream* in);
