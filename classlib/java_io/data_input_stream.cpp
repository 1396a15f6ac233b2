/*
 * Turns a wrapped stream's bytes into Java's primitive values and strings. The typed readers sit
 * on this object's own read and skip methods, which test the wrapped stream for null and then hand
 * the call on, so no typed reader needs that test itself. Larger values are built from smaller
 * ones: a long from two ints, a string from a short and a block. Nothing is buffered here, so
 * bytes taken before a failure stay consumed.
 */
#include "classlib/java_io/data_input_stream.h"

#include <vector>

#include "classlib/support/throw_new.h"
#include "runtime/local_roots.h"
#include "runtime/modified_utf8.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"

void java_io_DataInputStream::RegisterFields(java_io_DataInputStream* object) {
  // A further reference member would have to be listed here beside in.
  RegisterReferenceFieldsOf(object, object->in);
}

// ---- forwarded stream operations

MayThrow<int32_t> java_io_DataInputStream::read(ByteArray* b, int32_t off, int32_t len) {
  RT_ENTRY();
  if (!in) return ThrowNew<java_lang_NullPointerException>(nullptr);
  return in->read(b, off, len);
}

MayThrow<int32_t> java_io_DataInputStream::read(ByteArray* b) {
  RT_ENTRY();
  if (!in) return ThrowNew<java_lang_NullPointerException>(nullptr);
  return in->read(b);
}

MayThrow<int32_t> java_io_DataInputStream::read() {
  RT_ENTRY();
  if (!in) return ThrowNew<java_lang_NullPointerException>(nullptr);
  return in->read();
}

MayThrow<int64_t> java_io_DataInputStream::skip(int64_t n) {
  RT_ENTRY();
  if (!in) return ThrowNew<java_lang_NullPointerException>(nullptr);
  return in->skip(n);
}

MayThrow<int32_t> java_io_DataInputStream::available() {
  RT_ENTRY();
  if (!in) return ThrowNew<java_lang_NullPointerException>(nullptr);
  return in->available();
}

MayThrow<void> java_io_DataInputStream::close() {
  RT_ENTRY();
  if (!in) return ThrowNew<java_lang_NullPointerException>(nullptr);
  return in->close();
}

void java_io_DataInputStream::mark(int32_t readLimit) {
  // A null stream is ignored here, since mark has no MayThrow result to carry an exception.
  if (in) in->mark(readLimit);
}

MayThrow<void> java_io_DataInputStream::reset() {
  RT_ENTRY();
  if (!in) return ThrowNew<java_lang_NullPointerException>(nullptr);
  return in->reset();
}

bool java_io_DataInputStream::markSupported() { return in && in->markSupported(); }

// ---- blocks

MayThrow<void> java_io_DataInputStream::readFully(ByteArray* b) {
  // A null array gives length 0, so the loop never runs and the call succeeds without touching the
  // wrapped stream.
  return readFully(b, 0, b ? b->Length() : 0);
}

MayThrow<void> java_io_DataInputStream::readFully(ByteArray* b, int32_t off, int32_t len) {
  RT_ENTRY();
  enum : int32_t { S_read };
  int32_t done = 0;
  // Each pass asks only for what is left: with len 10 and a first read of 4, the second asks for 6
  // bytes at off + 4. A zero or negative len returns at once.
  while (done < len) {
    int32_t n = 0;
    RT_ASSIGN(n, S_read, read(b, off + done, len - done), kThrown);
    if (n <= 0) return ThrowNew<java_io_EOFException>(nullptr);
    done += n;
  }
  return {};
}

MayThrow<int32_t> java_io_DataInputStream::skipBytes(int32_t n) {
  RT_ENTRY();
  enum : int32_t { S_skip };
  int32_t done = 0;
  while (done < n) {
    int64_t skipped = 0;
    RT_ASSIGN(skipped, S_skip, skip(n - done), kThrown);
    // Stopping early is not an error; the caller must compare the returned count with n. A
    // negative n gives 0.
    if (skipped < 1) break;
    done += static_cast<int32_t>(skipped);
  }
  return done;
}

// ---- typed readers

MayThrow<int32_t> java_io_DataInputStream::ReadByteOrThrow() {
  RT_ENTRY();
  enum : int32_t { S_read };
  int32_t value = 0;
  RT_ASSIGN(value, S_read, read(), kThrown);
  // Tested before any narrowing: cast to int8_t, the end marker -1 would look the same as a data
  // byte of 0xFF.
  if (value < 0) return ThrowNew<java_io_EOFException>(nullptr);
  return value;
}

MayThrow<bool> java_io_DataInputStream::readBoolean() {
  RT_ENTRY();
  enum : int32_t { S_byte };
  int32_t value = 0;
  RT_ASSIGN(value, S_byte, ReadByteOrThrow(), kThrown);
  return value != 0;
}

MayThrow<int8_t> java_io_DataInputStream::readByte() {
  RT_ENTRY();
  enum : int32_t { S_byte };
  int32_t value = 0;
  RT_ASSIGN(value, S_byte, ReadByteOrThrow(), kThrown);
  // Values above 127 wrap to negative: 200 becomes -56.
  return static_cast<int8_t>(value);
}

MayThrow<int32_t> java_io_DataInputStream::readUnsignedByte() { return ReadByteOrThrow(); }

MayThrow<int32_t> java_io_DataInputStream::readUnsignedShort() {
  RT_ENTRY();
  enum : int32_t { S_first, S_second };
  int32_t b1 = 0;
  int32_t b2 = 0;
  RT_ASSIGN(b1, S_first, read(), kThrown);
  RT_ASSIGN(b2, S_second, read(), kThrown);
  // Both reads happen before this test, so data ending after one byte still loses that byte. Bytes
  // 0x12 and 0x34 give 0x1234.
  if (b1 < 0 || b2 < 0) return ThrowNew<java_io_EOFException>(nullptr);
  return (b1 << 8) | b2;
}

MayThrow<int16_t> java_io_DataInputStream::readShort() {
  RT_ENTRY();
  enum : int32_t { S_short };
  int32_t value = 0;
  RT_ASSIGN(value, S_short, readUnsignedShort(), kThrown);
  // The upper half of the range becomes negative: 0xFFFE, read as 65534, becomes -2.
  return static_cast<int16_t>(value);
}

MayThrow<char16_t> java_io_DataInputStream::readChar() {
  RT_ENTRY();
  enum : int32_t { S_short };
  int32_t value = 0;
  RT_ASSIGN(value, S_short, readUnsignedShort(), kThrown);
  return static_cast<char16_t>(value);
}

MayThrow<int32_t> java_io_DataInputStream::readInt() {
  RT_ENTRY();
  enum : int32_t { S_byte };
  int32_t bytes[4] = {};
  for (int32_t& value : bytes) RT_ASSIGN(value, S_byte, read(), kThrown);
  // Gathered unsigned, so that a first byte of 0x80 or more can move into the top bit without
  // signed overflow. The end marker has to be caught before the OR, where -1 would set every bit.
  uint32_t result = 0;
  for (int32_t value : bytes) {
    if (value < 0) return ThrowNew<java_io_EOFException>(nullptr);
    result = (result << 8) | static_cast<uint32_t>(value);
  }
  return static_cast<int32_t>(result);
}

MayThrow<int64_t> java_io_DataInputStream::readLong() {
  RT_ENTRY();
  enum : int32_t { S_high, S_low };
  int32_t high = 0;
  int32_t low = 0;
  RT_ASSIGN(high, S_high, readInt(), kThrown);
  RT_ASSIGN(low, S_low, readInt(), kThrown);
  // The low half goes through uint32_t to stop sign extension: high 1 and low -1 give 0x1FFFFFFFF,
  // whereas a sign-extended low would overwrite the high half with ones.
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                              static_cast<uint32_t>(low));
}

MayThrow<String*> java_io_DataInputStream::readUTF() {
  RT_ENTRY();
  enum : int32_t { S_length, S_bytes };
  LocalRoots<2> roots;
  roots[0] = this;
  int32_t length = 0;
  RT_ASSIGN(length, S_length, readUnsignedShort(), kThrown);
  ByteArray* bytes = NewByteArray(length);
  roots[1] = bytes;
  // Returns null with no exception thrown; the two length bytes are consumed by then, the text
  // bytes are not. An empty string passes this test even without an array, because the steps below
  // touch the bytes only when length is above 0.
  if (length > 0 && (!bytes || bytes->ElementCount() < length)) return nullptr;  // logged
  RT_CALL(S_bytes, readFully(bytes, 0, length), kThrown);
  // Decoded into native memory: nothing is allocated while the bytes' block
  // is read, and the String is made from a source outside the buffer heap.
  std::vector<char16_t> units(static_cast<size_t>(length));
  // Every unit takes at least one byte in modified UTF-8, so length units of room are enough. The
  // real count can be smaller: the bytes C3 A9 decode to one unit.
  size_t decoded = 0;
  if (length > 0) {
    Mutf8DecodeResult result = Mutf8Decode(bytes->Bytes(), static_cast<size_t>(length),
                                           units.data(), units.size());
    if (result.status != Mutf8Status::kOk) return ThrowNew<java_io_UTFDataFormatException>(nullptr);
    decoded = result.units;
  }
  return NewStringFromUnits(units.data(), static_cast<int32_t>(decoded));
}

java_io_DataInputStream* NewDataInputStream(java_io_InputStream* in) {
  // Rooted because the allocation below happens before the new stream refers to it.
  LocalRoots<1> roots;
  roots[0] = in;
  auto* stream = New<java_io_DataInputStream>();
  if (stream) stream->_init_(in);
  return stream;
}
