#include "runtime/number_text.h"

namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

int32_t CheckedRadix(int32_t radix) { return radix >= 2 && radix <= 36 ? radix : 10; }

// The C library's isspace in the "C" locale.
bool IsBlank(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Digits of the magnitude, written backwards from `end`; returns the first.
char* WriteDigits(uint64_t magnitude, uint32_t radix, char* end) {
  char* p = end;
  do {
    *--p = kDigits[magnitude % radix];
    magnitude /= radix;
  } while (magnitude != 0);
  return p;
}

int32_t Finish(const char* first, const char* end, char* out) {
  int32_t length = static_cast<int32_t>(end - first);
  for (int32_t i = 0; i < length; ++i) out[i] = first[i];
  out[length] = '\0';
  return length;
}

}  // namespace

int32_t FormatUnsignedInteger(uint64_t value, int32_t radix, char* out) {
  char buffer[kIntegerTextBytes];
  char* end = buffer + sizeof buffer;
  return Finish(WriteDigits(value, static_cast<uint32_t>(CheckedRadix(radix)), end), end, out);
}

int32_t FormatSignedInteger(int64_t value, int32_t radix, char* out) {
  char buffer[kIntegerTextBytes];
  char* end = buffer + sizeof buffer;
  // The magnitude in unsigned arithmetic: -MIN_VALUE does not fit the signed type.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char* first = WriteDigits(magnitude, static_cast<uint32_t>(CheckedRadix(radix)), end);
  if (value < 0) *--first = '-';
  return Finish(first, end, out);
}

int32_t DigitValue(uint8_t c, int32_t radix) {
  int32_t digit = -1;
  if (c >= '0' && c <= '9') {
    digit = c - '0';
  } else if (c >= 'a' && c <= 'z') {
    digit = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'Z') {
    digit = c - 'A' + 10;
  }
  return digit < radix ? digit : -1;
}

int64_t ParseIntegerUnits(const char16_t* units, int32_t count, int32_t radix, int64_t minValue,
                          int64_t maxValue) {
  if (!units || count <= 0) return 0;
  radix = CheckedRadix(radix);
  int32_t i = 0;
  auto byteAt = [&](int32_t at) -> uint8_t {
    return at < count ? static_cast<uint8_t>(units[at] & 0xFF) : 0;
  };
  while (byteAt(i) != 0 && IsBlank(byteAt(i))) ++i;
  bool negative = false;
  if (byteAt(i) == '+' || byteAt(i) == '-') {
    negative = byteAt(i) == '-';
    ++i;
  }
  // Accumulated as a magnitude toward the bound of the sign; once past it the
  // remaining digits are still consumed but the value stays saturated.
  const uint64_t limit = negative ? 0 - static_cast<uint64_t>(minValue) : static_cast<uint64_t>(maxValue);
  uint64_t magnitude = 0;
  for (; byteAt(i) != 0; ++i) {
    int32_t digit = DigitValue(byteAt(i), radix);
    if (digit < 0) break;
    if (magnitude > (limit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(radix)) {
      magnitude = limit;
    } else {
      magnitude = magnitude * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
    }
  }
  if (negative) return static_cast<int64_t>(0 - magnitude);
  return static_cast<int64_t>(magnitude);
}
