#pragma once
// java.io.ByteArrayOutputStream (class 16): collects written bytes in a byte
// array that at least doubles when it fills. Nothing it does can throw.
// Method table: the output stream order, then 11 reset(), 12 size(); its
// toString (slot 3) is its own.

#include <cstdint>

#include "classlib/java_io/output_stream.h"

class String;

class java_io_ByteArrayOutputStream : public java_io_OutputStream {
 public:
  static constexpr int16_t kClassIndex = k_java_io_ByteArrayOutputStream;
  static constexpr int32_t kDefaultCapacity = 32;

  static void RegisterFields(java_io_ByteArrayOutputStream* object);

  // A buffer of 32 bytes, or of `size` (a negative size is logged by the
  // array and the first write makes a real buffer).
  void _init_();
  void _init_(int32_t size);

  // 3. A new String of the count bytes, one unit each (ISO-8859-1).
  String* toString() override;

  // 6. Sets closed; writing afterwards still works.
  MayThrow<void> close() override;
  using java_io_OutputStream::write;
  // 8. The low 8 bits of b appended.
  MayThrow<void> write(int32_t b) override;
  // 9. len bytes of b from off appended. A range outside b (or a negative
  // len) is logged by the copy's check and changes nothing.
  MayThrow<void> write(ByteArray* b, int32_t off, int32_t len) override;
  // 11.
  virtual void reset() { count = 0; }
  // 12.
  virtual int32_t size() { return count; }

  // The bytes written: buf itself when closed and exactly full, else a new
  // array of count bytes.
  ByteArray* toByteArray();

  ByteArray* buf;
  int32_t count;
  uint8_t closed;

 private:
  // Room for `needed` bytes in all: a new buffer of max(2 x length, needed)
  // holding the count bytes. False when none can be had (already logged).
  bool EnsureCapacity(int64_t needed);
};

// new ByteArrayOutputStream() and (size); null only when the heap has none.
java_io_ByteArrayOutputStream* NewByteArrayOutputStream();
java_io_ByteArrayOutputStream* NewByteArrayOutputStream(int32_t size);
