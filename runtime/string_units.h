#pragma once
// Text helpers over plain (units, count) spans, shared by String, StringBuffer
// and natives that compare or format text without building a String first.
// Nothing here allocates, so a span may point into any heap for the duration
// of one call.

#include <cstdint>

// Room for the decimal or "%f" text of any int32, int64, float or double:
// -DBL_MAX with six decimals takes 316 characters.
constexpr int32_t kNumberTextUnits = 400;

// The printf text of a number, widened one byte to one unit.
struct NumberText {
  char16_t units[kNumberTextUnits];
  int32_t count;
};

NumberText Int32Text(int32_t value);     // "%d"
NumberText Int64Text(int64_t value);     // decimal, optional '-', no leading zeros
NumberText FloatText(float value);       // "%f"
NumberText DoubleText(double value);     // "%lf"

// String::equalsCString's comparison: units[0 .. count) equal the first count
// bytes of `text`, the bytes taken as signed (so 0x80..0xFF never match a
// unit); a NUL in `text` within that range fails. A longer `text` matches.
bool UnitsMatchCString(const char16_t* units, int32_t count, const char* text);
// The same with 'A'-'Z' folded to 'a'-'z' on both sides.
bool UnitsMatchCStringIgnoreCase(const char16_t* units, int32_t count, const char* text);

// h = 31 x h + unit over the units, 32-bit wrap-around.
int32_t UnitsHash(const char16_t* units, int32_t count);

char16_t ToLowerAscii(char16_t unit);
char16_t ToUpperAscii(char16_t unit);

// Units up to (not including) the first 0 unit.
int32_t UnitsLength(const char16_t* units);

// True when `address` lies in the relocatable buffer heap, where a block may
// move at the next allocation.
bool InRelocatableHeap(const void* address);
