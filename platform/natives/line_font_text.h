#pragma once
// Managed text in the line font's form: the low byte of each 16-bit unit,
// copied to native memory (never the runtime's heaps, so measuring or drawing
// cannot start a collection) and ended by a 0 byte that the font's buffer
// length counts.

#include <cstdint>
#include <string>

class CharArray;
class String;

// The whole String; null gives no text.
std::string LineFontBytes(const String* s);
// The units up to the array's first 0 unit (or its end); null gives no text.
std::string LineFontBytes(const CharArray* units);

inline const uint8_t* LineFontData(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.c_str());
}
// The buffer length the font is given: the text and its terminating 0.
inline int32_t LineFontLength(const std::string& text) { return static_cast<int32_t>(text.size()) + 1; }

// Advance of one character: its low byte.
int32_t LineFontCharWidth(int32_t ch);
// Width of the last line of text[offset, offset + count), offset cut to the
// text; a negative count runs to the end.
int32_t LineFontTextWidth(const std::string& text, int32_t offset, int32_t count);
