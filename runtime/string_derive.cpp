// Strings made from Strings, from numbers, and units copied out to arrays.

#include <cstring>

#include "runtime/array.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"
#include "runtime/string_units.h"

// Allocates first, then fills the new String unit by unit. The range is not checked here, so
// callers must pass 0 <= begin <= end <= length(). Gives null when no String could be made, and an
// empty one when only its storage failed.
template <class Map>
String* String::Derive(int32_t begin, int32_t end, Map map) {
  LocalRoots<1> roots;  // the new String, while its storage is allocated
  String* s = New<String>();
  roots[0] = s;
  if (!s) return nullptr;
  int32_t n = end - begin;
  char16_t* to = s->ReserveUnits(n);
  if (!to) return s;
  // The new String's block may have moved ours: read the units afterwards.
  const char16_t* from = Units() + begin;
  for (int32_t i = 0; i < n; ++i) to[i] = map(from[i]);
  return s;
}

namespace {
char16_t Same(char16_t unit) { return unit; }
}  // namespace

String* String::substring(int32_t begin, int32_t end) {
  if (end < begin || begin < 0 || end > length()) {
    LogError("substring index");
    return Derive(0, 0, Same);
  }
  return Derive(begin, end, Same);
}

// A `begin` past the length makes end < begin, so the two-argument form logs it.
String* String::substring(int32_t begin) { return substring(begin, length()); }

String* String::trim() {
  // This pointer is used only for the scan; Derive gets indexes and fetches the units again after
  // allocating. Control units count as blanks too. For " a b " (length 5) first stops at 1 and
  // last at 4, giving "a b"; an all-blank text ends with first == last and gives an empty String.
  const char16_t* a = Units();
  int32_t first = 0;
  int32_t last = length();
  while (first < last && a[first] <= u' ') ++first;
  while (last > first && a[last - 1] <= u' ') --last;
  return Derive(first, last, Same);
}

String* String::toLowerCase() { return Derive(0, length(), ToLowerAscii); }

String* String::toUpperCase() { return Derive(0, length(), ToUpperAscii); }

String* String::replace(char16_t oldChar, char16_t newChar) {
  if (oldChar == newChar || indexOf(oldChar, 0) < 0) return this;
  // Only length() units are mapped, so the terminating 0 is never replaced.
  return Derive(0, length(), [oldChar, newChar](char16_t unit) {
    return unit == oldChar ? newChar : unit;
  });
}

void String::getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin) {
  if (srcBegin < 0) {
    LogError("getChars srcBegin >= 0");
    return;
  }
  if (srcEnd > Count()) {
    LogError("getChars srcEnd <= m_count");
    return;
  }
  if (srcBegin > srcEnd) {
    LogError("srcBegin <= srcEnd");
    return;
  }
  if (!dst) {
    LogError("getChars dst=null");
    return;
  }
  if (dstBegin < 0) {
    LogError("getChars dstBegin >= 0");
    return;
  }
  int32_t count = srcEnd - srcBegin;
  // Added in 64 bits, so a dstBegin near INT32_MAX cannot wrap and pass the check.
  if (int64_t{dstBegin} + count > dst->ElementCount()) {
    LogError("dstBegin + count <= dst->length");
    return;
  }
  if (count > 0) {
    std::memcpy(dst->Elements() + dstBegin, Units() + srcBegin, sizeof(char16_t) * count);
  }
}

CharArray* String::toCharArray() {
  int32_t n = length();
  CharArray* a = NewCharArray(n);
  // getChars calls Units() itself, after the array was allocated, so a moved block does no harm.
  if (a) getChars(0, n, a, 0);
  return a;
}

String* String::valueOf_int(int32_t i) {
  NumberText text = Int32Text(i);
  return NewStringFromUnits(text.units, text.count);
}

String* String::valueOf_long(int64_t l) {
  NumberText text = Int64Text(l);
  return NewStringFromUnits(text.units, text.count);
}

// The count is explicit, so a 0 unit gives a String of length 1, not an empty one.
String* String::valueOf_char(char16_t c) { return NewStringFromUnits(&c, 1); }

String* String::valueOf_boolean(bool b) { return NewString(b ? "true" : "false"); }

String* String::valueOf_CharArray(CharArray* data) {
  if (!data) {
    LogError("String::valueOf data=null");
    return NewString("");
  }
  return data->toString();
}
