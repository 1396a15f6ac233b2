#pragma once
// Integer <-> text for the number natives, on plain character buffers so that
// the rules are the same whatever String holds them.

#include <cstdint>

// Longest text FormatInteger can write: 64 binary digits and a sign.
constexpr int32_t kIntegerTextBytes = 66;

// Digits of `value` in `radix` (2..36; anything else is taken as 10), most
// significant first, lower-case letters, '-' before a negative value; 0 is
// "0". `out` needs kIntegerTextBytes; the text is NUL-terminated and its
// length returned.
int32_t FormatSignedInteger(int64_t value, int32_t radix, char* out);
// The same for the value taken as unsigned (no sign ever).
int32_t FormatUnsignedInteger(uint64_t value, int32_t radix, char* out);

// The digit value of an 8-bit character in `radix`, or -1: '0'-'9', then
// 'a'-'z' / 'A'-'Z' for 10-35.
int32_t DigitValue(uint8_t c, int32_t radix);

// Reads text the way the C library's atoi does, on the low byte of each unit:
// a 0 byte ends it (as does the end of the units), leading blanks are
// skipped, then an optional '+' or '-', then digits of `radix` up to the first
// non-digit. No digits gives 0. Values beyond [minValue, maxValue] saturate.
// Never fails.
int64_t ParseIntegerUnits(const char16_t* units, int32_t count, int32_t radix, int64_t minValue,
                          int64_t maxValue);
