/*
 * Collects written bytes in an array that grows on demand and hands them out as an array or a
 * string. Both writes first call EnsureCapacity, which may replace the array, and then store at
 * count, the number of valid bytes. Where space cannot be had, the write is dropped and count
 * stays as it was.
 */
#include "classlib/java_io/byte_array_output_stream.h"

#include <algorithm>
#include <limits>

#include "classlib/java_io/byte_range_copy.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"

namespace {

constexpr int64_t kLargestArray = std::numeric_limits<int32_t>::max();

// Treats a missing array as capacity 0, so a failed allocation needs no test of its own.
int32_t Capacity(const ByteArray* buf) { return buf ? buf->ElementCount() : 0; }

}  // namespace

void java_io_ByteArrayOutputStream::RegisterFields(java_io_ByteArrayOutputStream* object) {
  RegisterReferenceFieldsOf(object, object->buf);
}

void java_io_ByteArrayOutputStream::_init_() { _init_(kDefaultCapacity); }

void java_io_ByteArrayOutputStream::_init_(int32_t size) {
  LocalRoots<1> roots;
  roots[0] = this;
  // The fields get valid values before the allocation, during which the rooted object may be
  // examined.
  buf = nullptr;
  count = 0;
  closed = 0;
  buf = NewByteArray(size);
}

// Makes room for needed bytes in total, not in addition. On false the old array and its contents
// are unchanged.
bool java_io_ByteArrayOutputStream::EnsureCapacity(int64_t needed) {
  int32_t capacity = Capacity(buf);
  if (needed <= capacity) return true;
  if (needed > kLargestArray) {
    LogError("ByteArrayOutputStream: %lld bytes do not fit one array",
             static_cast<long long>(needed));
    return false;
  }
  // Doubling keeps repeated small writes cheap, and needed wins when it is larger. From 32 bytes,
  // a need of 33 gives 64 and a need of 100 gives 100.
  int64_t grown = std::min(std::max<int64_t>(2 * static_cast<int64_t>(capacity), needed),
                           kLargestArray);
  LocalRoots<1> roots;
  roots[0] = this;
  ByteArray* bigger = NewByteArray(static_cast<int32_t>(grown));
  if (Capacity(bigger) < needed) return false;  // the allocator has logged it
  // Only the count valid bytes move over, and buf is switched after that, as it is the source of
  // the copy.
  if (count > 0) CopyByteRange(buf, 0, bigger, 0, count);
  buf = bigger;
  return true;
}

MayThrow<void> java_io_ByteArrayOutputStream::write(int32_t b) {
  if (!EnsureCapacity(static_cast<int64_t>(count) + 1)) return {};
  // Keeps the low 8 bits: 0x1FF is stored as 0xFF. The array is reached through buf after the
  // capacity call, which may have replaced it.
  buf->Elements()[count++] = static_cast<int8_t>(b);
  return {};
}

MayThrow<void> java_io_ByteArrayOutputStream::write(ByteArray* b, int32_t off, int32_t len) {
  if (len == 0) return {};
  // Checked before anything changes: a bad range must not move count.
  if (!ByteRangesFit(b, off, b, off, len)) {
    // The same range serves as source and target, since only the caller's array is in question
    // here.
    CopyByteRange(b, off, b, off, len);  // logs the fault, copies nothing
    return {};
  }
  LocalRoots<1> roots;
  // Growing the buffer allocates, and the caller's array must outlive that.
  roots[0] = b;
  if (!EnsureCapacity(static_cast<int64_t>(count) + len)) return {};
  if (CopyByteRange(b, off, buf, count, len)) count += len;
  return {};
}

MayThrow<void> java_io_ByteArrayOutputStream::close() {
  // Only sets the flag that toByteArray consults; the buffer is kept for it.
  closed = 1;
  return {};
}

ByteArray* java_io_ByteArrayOutputStream::toByteArray() {
  // A closed stream whose array is exactly full gives out that array itself and saves a copy, so
  // the caller then shares it with the stream. Otherwise the result is a new array of count bytes,
  // without the spare capacity.
  if (closed && buf && count == buf->Length()) return buf;
  LocalRoots<1> roots;
  roots[0] = this;
  ByteArray* copy = NewByteArray(count);
  if (copy && count > 0) CopyByteRange(buf, 0, copy, 0, count);
  return copy;
}

String* java_io_ByteArrayOutputStream::toString() {
  LocalRoots<1> roots;
  roots[0] = this;
  String* text = New<String>();
  if (!text) return nullptr;
  // With no array or nothing written, the result is an empty string rather than null; null means
  // the string could not be allocated.
  if (buf && count > 0) {
    text->initLatin1(buf, 0, count);
  } else {
    text->initCString("");
  }
  return text;
}

java_io_ByteArrayOutputStream* NewByteArrayOutputStream() {
  auto* stream = New<java_io_ByteArrayOutputStream>();
  if (stream) stream->_init_();
  return stream;
}

java_io_ByteArrayOutputStream* NewByteArrayOutputStream(int32_t size) {
  auto* stream = New<java_io_ByteArrayOutputStream>();
  if (stream) stream->_init_(size);
  return stream;
}
