// String comparisons and searches. hashCode and compareTo run over m_count
// units, so the terminating 0 takes part in both.

#include "runtime/log.h"
#include "runtime/string_object.h"
#include "runtime/string_units.h"

// The class is compared before the cast, so an object of another class is unequal, never misread
// as a String. A result of 0 from compareTo also implies equal counts.
bool String::equals(Object* other) {
  if (!other || ClassIndexOf(other) != k_String) return false;
  return other == this || compareTo(static_cast<String*>(other)) == 0;
}

// Returns the difference of the first unequal units, else of the counts. As the terminating 0 is
// compared too, "ab" against "abc" differs at index 2 and gives 0 - 99 = -99, not -1. A null
// argument sorts before this String.
int32_t String::compareTo(String* s) {
  if (!s) {
    LogError("String::compareTo s=null");
    return 1;
  }
  const char16_t* a = Units();
  const char16_t* b = s->Units();
  int32_t n = Count() < s->Count() ? Count() : s->Count();
  for (int32_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]);
  }
  return Count() - s->Count();
}

// Runs over the same units as compareTo, so Strings that are equal also hash alike.
int32_t String::hashCode() { return UnitsHash(Units(), Count()); }

bool String::equalsCString(const char* text) const {
  if (!text) {
    LogError("String::equalsCString text=null");
    return false;
  }
  return UnitsMatchCString(Units(), length(), text);
}

bool String::equalsIgnoreCaseCString(const char* text) const {
  if (!text) {
    LogError("String::equalsIgnoreCaseCString text=null");
    return false;
  }
  return UnitsMatchCStringIgnoreCase(Units(), length(), text);
}

bool String::equalsIgnoreCase(String* s) const {
  // Null is an ordinary "not equal" here and is not logged.
  if (!s || s->length() != length()) return false;
  const char16_t* a = Units();
  const char16_t* b = s->Units();
  for (int32_t i = 0; i < length(); ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  }
  return true;
}

bool String::regionMatches(bool ignoreCase, int32_t toffset, String* other, int32_t ooffset,
                           int32_t len) const {
  if (!other) {
    LogError("String::regionMatches other=null");
    return false;
  }
  // The bounds use m_count: a region may reach the terminating 0.
  if (toffset < 0 || ooffset < 0 || toffset > int64_t{Count()} - len ||
      ooffset > int64_t{other->Count()} - len) {
    return false;
  }
  const char16_t* a = Units() + toffset;
  const char16_t* b = other->Units() + ooffset;
  for (int32_t i = 0; i < len; ++i) {
    if (a[i] == b[i]) continue;
    if (ignoreCase &&
        (ToUpperAscii(a[i]) == ToUpperAscii(b[i]) || ToLowerAscii(a[i]) == ToLowerAscii(b[i]))) {
      continue;
    }
    return false;
  }
  return true;
}

// Compares min(length, prefix length) units, so a prefix longer than this
// String matches from 0 when this String is a prefix of it; a position at or
// past the length never matches.
bool String::startsWith(String* prefix, int32_t toffset) const {
  if (!prefix) {
    LogError("String::startsWith prefix=null");
    return false;
  }
  int32_t len = length();
  // An offset equal to the length is let through so that an empty prefix matches there, which
  // endsWith needs for an empty suffix.
  if (toffset < 0 || toffset > len) return false;
  int32_t n = len < prefix->length() ? len : prefix->length();
  const char16_t* a = Units();
  const char16_t* p = prefix->Units();
  for (int32_t i = 0; i < n; ++i) {
    int32_t at = toffset + i;
    if (at >= len || a[at] != p[i]) return false;
  }
  return true;
}

bool String::startsWith(String* prefix) const { return startsWith(prefix, 0); }

bool String::endsWith(String* suffix) const {
  if (!suffix) {
    LogError("String::endsWith suffix=null");
    return false;
  }
  // For "hello" and "lo" the offset is 5 - 2 = 3. A suffix longer than this String gives a
  // negative offset, which startsWith rejects.
  return startsWith(suffix, length() - suffix->length());
}

int32_t String::indexOf(int32_t ch) const { return indexOf(ch, 0); }

int32_t String::indexOf(int32_t ch, int32_t fromIndex) const {
  int32_t len = length();
  if (fromIndex >= len) return -1;
  const char16_t* a = Units();
  for (int32_t i = fromIndex < 0 ? 0 : fromIndex; i < len; ++i) {
    // The unit is widened to int32, so a ch that is negative or above 0xFFFF matches nothing.
    if (a[i] == ch) return i;
  }
  return -1;
}

int32_t String::indexOf(String* str) const { return indexOf(str, 0); }

int32_t String::indexOf(String* str, int32_t fromIndex) const {
  if (!str) {
    LogError("String::indexOf str=null");
    return -1;
  }
  int32_t len = length();
  int32_t strLen = str->length();
  if (strLen == 1) return indexOf(str->Units()[0], fromIndex);
  const char16_t* a = Units();
  const char16_t* s = str->Units();
  // The last possible start is len - strLen: 3 for "lo" in "hello". A longer str makes the bound
  // negative and gives -1; an empty str matches at the starting position if that is within the
  // length.
  for (int32_t p = fromIndex < 0 ? 0 : fromIndex; p <= len - strLen; ++p) {
    int32_t i = 0;
    while (i < strLen && a[p + i] == s[i]) ++i;
    if (i == strLen) return p;
  }
  return -1;
}

int32_t String::lastIndexOf(int32_t ch) const { return lastIndexOf(ch, Count() - 1); }

int32_t String::lastIndexOf(int32_t ch, int32_t fromIndex) const {
  const char16_t* a = Units();
  // The start is capped at the last counted unit, the terminating 0. A negative fromIndex skips
  // the loop and gives -1.
  for (int32_t i = fromIndex < Count() - 1 ? fromIndex : Count() - 1; i >= 0; --i) {
    if (a[i] == ch) return i;
  }
  return -1;
}
