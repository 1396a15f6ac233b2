/*
 * Serves bytes from an array through a moving position. Both initialisers set the position, the
 * mark and the end of the readable data; reads and skips then advance the position towards that
 * end, and reset takes it back to the mark. The array is shared with the caller, not copied.
 */
#include "classlib/java_io/byte_array_input_stream.h"

#include <algorithm>

#include "classlib/java_io/byte_range_copy.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"

void java_io_ByteArrayInputStream::RegisterFields(java_io_ByteArrayInputStream* object) {
  RegisterReferenceFieldsOf(object, object->buf);
}

void java_io_ByteArrayInputStream::_init_(ByteArray* b) {
  buf = b;
  pos = 0;
  markPos = 0;
  count = b ? b->Length() : 0;
}

void java_io_ByteArrayInputStream::_init_(ByteArray* b, int32_t offset, int32_t length) {
  buf = b;
  pos = offset;
  markPos = offset;
  // Summed in 64 bits so that a large length cannot overflow. Offset 4 and length 10 over 8 bytes
  // give an end of 14, cut to 8.
  int64_t end = static_cast<int64_t>(offset) + length;
  count = static_cast<int32_t>(std::min<int64_t>(end, b ? b->Length() : 0));
}

MayThrow<int32_t> java_io_ByteArrayInputStream::read(ByteArray* b, int32_t off, int32_t len) {
  if (pos >= count) return -1;
  int32_t n = std::min(len, count - pos);
  if (n <= 0) return 0;
  // A position before the array (a negative offset given) fails the copy's
  // check, so nothing outside buf is ever read.
  if (!CopyByteRange(buf, pos, b, off, n)) return 0;
  // Advanced only after a successful copy, so a refused one loses no data.
  pos += n;
  return n;
}

MayThrow<int32_t> java_io_ByteArrayInputStream::read() {
  if (pos < 0 || pos >= count || !buf || pos >= buf->ElementCount()) return -1;
  // The cast keeps a stored -1 apart from the end marker: it is read as 255.
  return static_cast<uint8_t>(buf->Elements()[pos++]);
}

MayThrow<int64_t> java_io_ByteArrayInputStream::skip(int64_t n) {
  int64_t left = static_cast<int64_t>(count) - pos;
  // With pos 4 and count 10, a skip of 100 becomes 6, so the later cast to 32 bits loses nothing.
  if (n > left) n = left;
  if (n < 0) return 0;
  pos += static_cast<int32_t>(n);
  return n;
}

MayThrow<int32_t> java_io_ByteArrayInputStream::available() { return count - pos; }

void java_io_ByteArrayInputStream::mark(int32_t) { markPos = pos; }

MayThrow<void> java_io_ByteArrayInputStream::reset() {
  // Without an earlier mark this returns to the starting position, which the initialisers stored.
  pos = markPos;
  return {};
}

java_io_ByteArrayInputStream* NewByteArrayInputStream(ByteArray* buf) {
  // Keeps the array alive while the stream object is allocated.
  LocalRoots<1> roots;
  roots[0] = buf;
  auto* stream = New<java_io_ByteArrayInputStream>();
  if (stream) stream->_init_(buf);
  return stream;
}

java_io_ByteArrayInputStream* NewByteArrayInputStream(ByteArray* buf, int32_t offset,
                                                      int32_t length) {
  LocalRoots<1> roots;
  roots[0] = buf;
  auto* stream = New<java_io_ByteArrayInputStream>();
  if (stream) stream->_init_(buf, offset, length);
  return stream;
}
