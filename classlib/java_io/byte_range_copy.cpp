/*
 * Tests both ranges before handing the copy to arraycopy, which is called even when the test fails
 * so that it can report the fault itself.
 */
#include "classlib/java_io/byte_range_copy.h"

#include "runtime/array.h"
#include "runtime/array_copy.h"

namespace {

bool RangeFits(const ByteArray* array, int32_t pos, int32_t length) {
  // Added in 64 bits: pos 2147483647 with length 1 would overflow an int32_t.
  return pos >= 0 && static_cast<int64_t>(pos) + length <= array->ElementCount();
}

}  // namespace

bool ByteRangesFit(const ByteArray* src, int32_t srcPos, const ByteArray* dst, int32_t dstPos,
                   int32_t length) {
  if (!src || !dst || length < 0) return false;
  if (length == 0) return true;
  return RangeFits(src, srcPos, length) && RangeFits(dst, dstPos, length);
}

bool CopyByteRange(ByteArray* src, int32_t srcPos, ByteArray* dst, int32_t dstPos,
                   int32_t length) {
  bool fits = ByteRangesFit(src, srcPos, dst, dstPos, length);
  java_lang_System::arraycopy(src, srcPos, dst, dstPos, length);
  return fits;
}
