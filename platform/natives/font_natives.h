#pragma once
// The native half of javax_microedition_lcdui_Font: its fields and the
// metrics, all from the built-in line font whatever the face, style and size
// (height 12, baseline 0). Text is measured as the low byte of each unit; the
// class library's Font derives from it and adds the constructors and cache.

#include <cstdint>

#include "runtime/object.h"

class CharArray;
class String;

class FontNatives : public Object {
 public:
  // Native part of every constructor: height 12, baseline 0.
  void initMetrics();

  int32_t charWidth(char16_t ch);
  // Null measures 0.
  int32_t stringWidth(String* str);
  // From offset (cut to the text) for len; a negative len runs to the end.
  int32_t substringWidth(String* str, int32_t offset, int32_t len);
  // Over the array's units up to its first 0 unit, likewise.
  int32_t charsWidth(CharArray* ch, int32_t offset, int32_t len);

  int32_t face;      // 0 system, 32 monospace, 64 proportional
  int32_t style;     // bits: 1 bold, 2 italic, 4 underlined
  int32_t size;      // 0 medium, 8 small, 16 large
  int32_t baseline;  // always 0
  int32_t height;    // always 12
};
