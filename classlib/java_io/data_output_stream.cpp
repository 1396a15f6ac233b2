/*
 * Breaks Java's primitive values and strings into bytes for a wrapped stream. Numbers pass through
 * one helper that emits a byte per call, while writeUTF builds its whole record in an array and
 * sends it at once. Both routes end in this object's own write methods, which test the wrapped
 * stream for null. Nothing is held back here, so a failure partway through a number or writeChars
 * leaves the earlier bytes written.
 */
#include "classlib/java_io/data_output_stream.h"

#include "classlib/support/throw_new.h"
#include "runtime/local_roots.h"
#include "runtime/modified_utf8.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"

void java_io_DataOutputStream::RegisterFields(java_io_DataOutputStream* object) {
  RegisterReferenceFieldsOf(object, object->out);
}

// ---- forwarded stream operations

MayThrow<void> java_io_DataOutputStream::close() {
  RT_ENTRY();
  if (!out) return ThrowNew<java_lang_NullPointerException>(nullptr);
  return out->close();
}

MayThrow<void> java_io_DataOutputStream::flush() {
  RT_ENTRY();
  if (!out) return ThrowNew<java_lang_NullPointerException>(nullptr);
  return out->flush();
}

MayThrow<void> java_io_DataOutputStream::write(int32_t b) {
  RT_ENTRY();
  if (!out) return ThrowNew<java_lang_NullPointerException>(nullptr);
  return out->write(b);
}

MayThrow<void> java_io_DataOutputStream::write(ByteArray* b, int32_t off, int32_t len) {
  RT_ENTRY();
  if (!out) return ThrowNew<java_lang_NullPointerException>(nullptr);
  return out->write(b, off, len);
}

MayThrow<void> java_io_DataOutputStream::write(ByteArray* b) {
  RT_ENTRY();
  if (!out) return ThrowNew<java_lang_NullPointerException>(nullptr);
  // A null array is passed on with length 0; how it is treated is up to the wrapped stream.
  return out->write(b, 0, b ? b->Length() : 0);
}

// ---- typed writers

MayThrow<void> java_io_DataOutputStream::WriteBigEndian(uint64_t v, int32_t bytes) {
  RT_ENTRY();
  enum : int32_t { S_write };
  // For two bytes the shifts are 8 and 0, so 0x1234 goes out as 0x12, then 0x34.
  for (int32_t shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
    RT_CALL(S_write, write(static_cast<int32_t>((v >> shift) & 0xFF)), kThrown);
  }
  return {};
}

MayThrow<void> java_io_DataOutputStream::writeBoolean(bool v) { return write(v ? 1 : 0); }

// The value is not narrowed here; the int is handed on whole.
MayThrow<void> java_io_DataOutputStream::writeByte(int32_t v) { return write(v); }

MayThrow<void> java_io_DataOutputStream::writeShort(int32_t v) {
  // Only the low 16 bits are sent, without a range check: 70000 (0x11170) goes out as 0x11, 0x70,
  // and -2 as 0xFF, 0xFE.
  return WriteBigEndian(static_cast<uint32_t>(v), 2);
}

MayThrow<void> java_io_DataOutputStream::writeChar(int32_t v) {
  return WriteBigEndian(static_cast<uint32_t>(v), 2);
}

MayThrow<void> java_io_DataOutputStream::writeInt(int32_t v) {
  return WriteBigEndian(static_cast<uint32_t>(v), 4);
}

MayThrow<void> java_io_DataOutputStream::writeLong(int64_t v) {
  return WriteBigEndian(static_cast<uint64_t>(v), 8);
}

MayThrow<void> java_io_DataOutputStream::writeChars(String* s) {
  RT_ENTRY();
  enum : int32_t { S_write };
  if (!s) return ThrowNew<java_lang_NullPointerException>(nullptr);
  LocalRoots<1> roots;
  roots[0] = s;
  // Unit by unit through charAt: a write may allocate and move the units.
  for (int32_t i = 0; i < s->length(); ++i) {
    // No count is written, so a reader must know the length by other means.
    RT_CALL(S_write, WriteBigEndian(s->charAt(i), 2), kThrown);
  }
  return {};
}

MayThrow<void> java_io_DataOutputStream::writeUTF(String* s) {
  RT_ENTRY();
  enum : int32_t { S_write };
  if (!s) return ThrowNew<java_lang_NullPointerException>(nullptr);
  size_t units = static_cast<size_t>(s->length());
  // Measured first because the array must be sized exactly and the limit checked before any
  // output. The text "aé" has 2 units but 3 encoded bytes, giving a 5-byte array: 00 03 61 C3 A9.
  size_t length = Mutf8EncodedLength(s->Units(), units);
  if (length > kMutf8MaxBytes) return ThrowNew<java_io_UTFDataFormatException>(nullptr);
  LocalRoots<2> roots;
  roots[0] = this;
  roots[1] = s;
  ByteArray* bytes = NewByteArray(static_cast<int32_t>(length + 2));
  // Without a full-sized array the call returns normally, with nothing written and no exception.
  if (!bytes || bytes->ElementCount() != static_cast<int32_t>(length + 2)) return {};  // logged
  // Encoded straight into the array after its allocation, before any other:
  // neither the units nor the bytes can move meanwhile.
  uint8_t* to = reinterpret_cast<uint8_t*>(bytes->Elements());
  to[0] = static_cast<uint8_t>(length >> 8);
  to[1] = static_cast<uint8_t>(length);
  size_t written = 0;
  // Units() is asked again rather than kept from the measuring step, since the allocation in
  // between may have moved them.
  Mutf8Encode(s->Units(), units, to + 2, length, &written);
  RT_CALL(S_write, write(bytes), kThrown);
  return {};
}

java_io_DataOutputStream* NewDataOutputStream(java_io_OutputStream* out) {
  LocalRoots<1> roots;
  roots[0] = out;
  auto* stream = New<java_io_DataOutputStream>();
  if (stream) stream->_init_(out);
  return stream;
}
