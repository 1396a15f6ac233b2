#include "runtime/array_copy.h"

#include <cstring>

#include "runtime/array.h"
#include "runtime/log.h"

namespace {

// The position checks in their order; sums in 64 bits so that a huge length
// cannot wrap past them.
const char* PositionFault(const Array* src, int64_t srcPos, const Array* dst, int64_t dstPos,
                          int64_t length) {
  if (srcPos < 0) return "src_position";
  if (dstPos < 0) return "dst_position";
  if (srcPos >= src->length) return "src_position";
  if (dstPos >= dst->length) return "dst_position";
  if (srcPos + length > src->length) return "src_position";
  if (dstPos + length > dst->length) return "dst_position";
  return nullptr;
}

}  // namespace

void java_lang_System::arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos,
                                 int32_t length) {
  if (!src || !dst) {
    LogError("NullPointerException");
    return;
  }
  Array* from = AsArray(src);
  Array* to = AsArray(dst);
  if (!from || !to || ClassIndexOf(from) != ClassIndexOf(to)) {
    LogError("ArrayStoreException");
    return;
  }
  if (length < 0) {
    LogError("arraycopy length");
    return;
  }
  if (length == 0) return;
  if (const char* fault = PositionFault(from, srcPos, to, dstPos, length)) {
    LogError("%s", fault);
    return;
  }
  // The checks leave both ranges inside arrays of positive length; a missing
  // block can only mean an array that lost it (an external view cleared).
  if (!from->data || !to->data) return;
  size_t size = static_cast<size_t>(from->getElementSize());
  std::memmove(static_cast<char*>(to->data) + size * static_cast<size_t>(dstPos),
               static_cast<const char*>(from->data) + size * static_cast<size_t>(srcPos),
               size * static_cast<size_t>(length));
}
