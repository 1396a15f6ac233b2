/*
 * A getter's first call runs its variable's text through ParseHeapBytes and keeps the result in a
 * function-local static, so a bad override is logged once per heap.
 */
#include "runtime/heap_settings.h"

#include <cstdlib>

#include "runtime/log.h"

namespace {

constexpr int32_t kGranule = 8;
constexpr int32_t kMaxDigits = 10;  // kMaxHeapBytes has 10 digits

int32_t ReadOverride(const char* variable, int32_t fallback) {
  return ParseHeapBytes(variable, std::getenv(variable), fallback);
}

}  // namespace

int32_t ParseHeapBytes(const char* variable, const char* text, int32_t fallback) {
  if (!text || !*text) return fallback;
  int64_t value = 0;
  int32_t digits = 0;
  for (const char* c = text; *c; ++c, ++digits) {
    // The digit cap keeps value below 10^10, so the int64_t sum cannot overflow; leading zeros
    // count towards it.
    if (*c < '0' || *c > '9' || digits >= kMaxDigits) {
      LogMessage("%s=%.40s is not a byte count; using %d", variable, text, fallback);
      return fallback;
    }
    value = value * 10 + (*c - '0');
  }
  if (value < kMinHeapBytes || value > kMaxHeapBytes) {
    LogMessage("%s=%.40s is outside %d..%d; using %d", variable, text, kMinHeapBytes,
               kMaxHeapBytes, fallback);
    return fallback;
  }
  // 65543 becomes 65536; kMinHeapBytes is itself a multiple of 8, so rounding down never goes
  // below it.
  return static_cast<int32_t>(value) & ~(kGranule - 1);
}

int32_t GetObjectHeapBytes() {
  static const int32_t bytes = ReadOverride(kObjectHeapBytesVariable, kDefaultObjectHeapBytes);
  return bytes;
}

int32_t GetBufferHeapBytes() {
  static const int32_t bytes = ReadOverride(kBufferHeapBytesVariable, kDefaultBufferHeapBytes);
  return bytes;
}
