/*
 * Turns managed strings and character arrays into byte text and hands it to the renderer's advance
 * functions, with a length that counts the terminating 0.
 */
#include "platform/natives/line_font_text.h"

#include "platform/render/line_font.h"
#include "runtime/array.h"
#include "runtime/string_object.h"

std::string LineFontBytes(const String* s) { return s ? s->toCString() : std::string(); }

std::string LineFontBytes(const CharArray* units) {
  std::string text;
  if (!units) return text;
  const char16_t* from = units->Elements();
  const int32_t count = units->ElementCount();
  // The end test sees the whole unit before the mask: 0x0141 is stored as 0x41.
  for (int32_t i = 0; i < count && from[i] != 0; ++i) text.push_back(static_cast<char>(from[i] & 0xFF));
  return text;
}

int32_t LineFontCharWidth(int32_t ch) { return render::GlyphAdvance(static_cast<uint8_t>(ch & 0xFF)); }

int32_t LineFontTextWidth(const std::string& text, int32_t offset, int32_t count) {
  return render::TextAdvance(LineFontData(text), LineFontLength(text), offset, count);
}
