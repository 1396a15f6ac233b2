/*
 * Measures text with the same byte conversion that the drawing natives use; face, style and size
 * are not consulted.
 */
#include "platform/natives/font_natives.h"

#include "platform/natives/line_font_text.h"
#include "platform/render/line_font.h"
#include "runtime/string_object.h"

void FontNatives::initMetrics() {
  height = render::kLineFontHeight;
  baseline = render::kLineFontBaseline;
}

int32_t FontNatives::charWidth(char16_t ch) { return LineFontCharWidth(ch); }

int32_t FontNatives::stringWidth(String* str) {
  // Needed here because str->length() is read below; the other measuring methods pass no length
  // taken from their argument.
  if (!str) return 0;
  return LineFontTextWidth(LineFontBytes(str), 0, str->length());
}

int32_t FontNatives::substringWidth(String* str, int32_t offset, int32_t len) {
  return LineFontTextWidth(LineFontBytes(str), offset, len);
}

int32_t FontNatives::charsWidth(CharArray* ch, int32_t offset, int32_t len) {
  return LineFontTextWidth(LineFontBytes(ch), offset, len);
}
