#pragma once
// java.io.ByteArrayInputStream (class 15): reads a byte array from `pos` up to
// `count`, the end of the readable data. Nothing it does can throw; the
// operations keep the MayThrow form of the input stream order.

#include <cstdint>

#include "classlib/java_io/input_stream.h"

class java_io_ByteArrayInputStream : public java_io_InputStream {
 public:
  static constexpr int16_t kClassIndex = k_java_io_ByteArrayInputStream;

  static void RegisterFields(java_io_ByteArrayInputStream* object);

  // The whole array: pos 0, count buf.length. A null array reads as empty.
  void _init_(ByteArray* buf);
  // pos = markPos = offset, count = min(offset + length, buf.length).
  void _init_(ByteArray* buf, int32_t offset, int32_t length);

  using java_io_InputStream::read;
  // 6. -1 once pos reaches count; else min(len, count - pos) bytes copied to
  // b at off (0 for len <= 0, and 0 with the copy's log when the range does
  // not fit b).
  MayThrow<int32_t> read(ByteArray* b, int32_t off, int32_t len) override;
  // 8. buf[pos] as 0..255, or -1 at count.
  MayThrow<int32_t> read() override;
  // 9. n clamped to count - pos; a negative n skips nothing: 0.
  MayThrow<int64_t> skip(int64_t n) override;
  // 10. count - pos.
  MayThrow<int32_t> available() override;
  // 12. Remembers pos; readLimit is ignored.
  void mark(int32_t readLimit) override;
  // 13. Back to the mark.
  MayThrow<void> reset() override;
  bool markSupported() override { return true; }

  ByteArray* buf;
  int32_t pos;
  int32_t markPos;  // the `mark` field: where reset() returns to
  int32_t count;
};

// new ByteArrayInputStream(buf) and (buf, offset, length); null only when the
// heap has none to give.
java_io_ByteArrayInputStream* NewByteArrayInputStream(ByteArray* buf);
java_io_ByteArrayInputStream* NewByteArrayInputStream(ByteArray* buf, int32_t offset,
                                                      int32_t length);
