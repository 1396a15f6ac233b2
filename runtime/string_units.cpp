/*
 * Works on raw 16-bit units without creating Strings: number texts, matching against 8-bit text,
 * hashing, ASCII case folding and length. The number functions share one printf-style formatter
 * that returns its buffer by value, and the two match functions share one template that differs
 * only in its fold.
 */
#include "runtime/string_units.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "runtime/runtime_context.h"
#include "runtime/virtual_memory_manager.h"

namespace {

__attribute__((format(printf, 1, 2))) NumberText Format(const char* format, ...) {
  char bytes[kNumberTextUnits];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(bytes, sizeof bytes, format, args);
  va_end(args);
  NumberText text;
  if (n < 0) n = 0;
  // vsnprintf returns the length the full text would have had, so a text too long for the buffer
  // is cut to kNumberTextUnits - 1 units.
  if (n >= kNumberTextUnits) n = kNumberTextUnits - 1;
  for (int i = 0; i < n; ++i) text.units[i] = static_cast<unsigned char>(bytes[i]);
  text.units[n] = 0;
  text.count = n;
  return text;
}

// Succeeds once all `count` units are matched, even if `text` goes on: "UTF" matches "UTF-8", but
// "UTF-8" does not match "UTF". A count of 0 matches any non-null text.
template <char16_t (*Fold)(char16_t)>
bool Match(const char16_t* units, int32_t count, const char* text) {
  if (!text) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (text[i] == '\0') return false;
    // Signed bytes: a unit 0x80..0xFF can never equal a negative byte.
    int32_t byte = static_cast<int8_t>(text[i]);
    if (byte < 0) return false;
    if (Fold(units[i]) != Fold(static_cast<char16_t>(byte))) return false;
  }
  return true;
}

char16_t Same(char16_t unit) { return unit; }

}  // namespace

NumberText Int32Text(int32_t value) { return Format("%d", static_cast<int>(value)); }
NumberText Int64Text(int64_t value) { return Format("%" PRId64, value); }
NumberText FloatText(float value) { return Format("%f", static_cast<double>(value)); }
NumberText DoubleText(double value) { return Format("%lf", value); }

bool UnitsMatchCString(const char16_t* units, int32_t count, const char* text) {
  return Match<Same>(units, count, text);
}

bool UnitsMatchCStringIgnoreCase(const char16_t* units, int32_t count, const char* text) {
  return Match<ToLowerAscii>(units, count, text);
}

int32_t UnitsHash(const char16_t* units, int32_t count) {
  // Unsigned, so overflow wraps instead of being undefined. The units of "ab" alone give 31 * 97 +
  // 98 = 3105.
  uint32_t h = 0;
  for (int32_t i = 0; i < count; ++i) h = 31u * h + units[i];
  return static_cast<int32_t>(h);
}

char16_t ToLowerAscii(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}

char16_t ToUpperAscii(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
}

// Null counts as length 0.
int32_t UnitsLength(const char16_t* units) {
  int32_t n = 0;
  if (units) {
    while (units[n] != 0) ++n;
  }
  return n;
}

// Without a context or a buffer heap the answer is false, and callers read their source directly.
bool InRelocatableHeap(const void* address) {
  RuntimeContext* ctx = GetRuntimeContext();
  return ctx && ctx->m_bufferHeap && ctx->m_bufferHeap->Contains(address);
}
