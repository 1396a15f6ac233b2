// The module's bitmap text: texts laid out and drawn with the font of its
// pack, one glyph region of the current font variant at a time.

#include "promo/vexo.h"
#include "promo/vexo_support.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

constexpr int32_t kAnchorHCenter = 1;
constexpr int32_t kAnchorVCenter = 2;
constexpr int32_t kAnchorRight = 8;
constexpr int32_t kAnchorBottom = 32;
// Top (16) and left (4) together.
constexpr int32_t kTopLeft = 20;
constexpr int32_t kGlyphFields = 4;

// A line break at units[i]: a newline, or a backslash and N. Its length.
int32_t BreakAt(const std::u16string& units, size_t i) {
  if (units[i] == u'\n') return 1;
  if (units[i] == u'\\' && i + 1 < units.size() && units[i + 1] == u'N') return 2;
  return 0;
}

// Such units take no width and draw nothing. Measure and drawText must skip the same ones, or
// lines would be centred by a wrong width.
bool Skipped(char16_t c) { return c == 0 || c == 1; }

struct Glyph {
  int32_t x, y, w, h;
};

// Absent for a code beyond the table or one without a record.
bool GlyphOf(Vexo_Statics* s, int32_t code, Glyph* g) {
  if (!s->fontGlyphs || code < 0 || code > s->fontMaxCode) return false;
  // Four numbers per code, in the order of Glyph: code 65 starts at 260.
  int32_t at = code * kGlyphFields;
  *g = {s->fontGlyphs->Get(at), s->fontGlyphs->Get(at + 1), s->fontGlyphs->Get(at + 2), s->fontGlyphs->Get(at + 3)};
  return g->w > 0 && g->h > 0;
}

int32_t LineSpacing(Vexo_Statics* s) {
  return s->moduleWidth <= 176 && s->currentPage >= 0 && s->currentPage <= 2 ? 2 : 0;
}

// Measures into lineWidths, widestLine and textHeight; the break count.
int32_t Measure(Vexo_Statics* s, const std::u16string& units) {
  int32_t breaks = 0;
  int32_t width = 0;
  s->widestLine = 0;
  auto endLine = [&](int32_t line) {
    // Line numbers stop at kMaxLineBreaks, which bounds the index used here.
    if (s->lineWidths) s->lineWidths->Set(line, width);
    s->widestLine = std::max(s->widestLine, width);
    width = 0;
  };
  for (size_t i = 0; i < units.size(); ++i) {
    if (Skipped(units[i])) continue;
    if (int32_t length = BreakAt(units, i)) {
      i += length - 1;
      // Further breaks are swallowed and the text runs on in the last line; drawText applies the
      // same limit.
      if (breaks == Vexo::kMaxLineBreaks) continue;
      endLine(breaks);
      ++breaks;
      continue;
    }
    Glyph g;
    // Glyphs overlap by one pixel, so each adds its width less 1, just as the pen moves in
    // drawText. A unit without a glyph adds nothing.
    if (GlyphOf(s, units[i], &g)) width += g.w - 1;
  }
  endLine(breaks);
  // Two breaks with lines of 14 and spacing 2 give 4 + 42 = 46. An empty text still counts as one
  // line.
  s->textHeight = breaks * LineSpacing(s) + s->lineHeight * (breaks + 1);
  return breaks;
}

Image* VariantImage(Vexo_Statics* s) {
  if (!s->fontImages) return nullptr;
  // A variant outside 0 to 2 falls back to the highlight one.
  int32_t v = s->fontVariant >= 0 && s->fontVariant < 3 ? s->fontVariant : Vexo::kVariantHighlight;
  return static_cast<Image*>(s->fontImages->Get(v));
}

void DrawGlyph(Vexo_Statics* s, Graphics* g, Image* image, const Glyph& glyph, int32_t x, int32_t y) {
  int32_t left = std::max(x, 0);
  int32_t top = std::max(y, 0);
  int32_t right = std::min(x + glyph.w, s->moduleWidth);
  int32_t bottom = std::min(y + glyph.h, s->moduleHeight);
  if (right <= left || bottom <= top) return;
  g->setClip(left, top, right - left, bottom - top);
  // The whole font picture is drawn, shifted so that the glyph's region lands at (x, y), and the
  // clip hides the rest: a region starting at 30 and wanted at 100 puts the picture at 70.
  g->drawImage(image, x - glyph.x, y - glyph.y, kTopLeft);
}

}  // namespace

void Vexo::measureText(String* text) {
  Vexo_Statics* s = VexoStatics("Vexo::measureText");
  if (!s) return;
  // drawText clears this flag again. The results stay in lineWidths, widestLine and textHeight
  // until the next text is measured or drawn.
  s->measureOnly = 1;
  drawText(text, nullptr, 0, 0, 0);
}

void Vexo::drawText(String* text, Graphics* g, int32_t x, int32_t y, int32_t anchor) {
  Vexo_Statics* s = VexoStatics("Vexo::drawText");
  if (!s) return;
  std::u16string units = vexo::Units(text);
  // Measured before any drawing, since the anchors below need the height and each line's start
  // needs its width.
  int32_t breaks = Measure(s, units);
  if (s->measureOnly || !g) {
    s->measureOnly = 0;
    return;
  }
  int32_t spacing = LineSpacing(s);
  y += breaks * spacing / 2;
  if (anchor & kAnchorBottom) y -= s->textHeight;
  if (anchor & kAnchorVCenter) y -= s->textHeight / 2;
  Image* image = VariantImage(s);
  Glyph space{};
  GlyphOf(s, ' ', &space);
  int32_t spaceShift = (space.w - 1) / 2;
  int32_t line = 0;
  // Each line is anchored by its own width. The lambda reads the current value of line, so it must
  // be called after line has moved on.
  auto lineX = [&]() {
    int32_t w = s->lineWidths ? s->lineWidths->Get(line) : 0;
    if (anchor & kAnchorRight) return x - w;
    if (anchor & kAnchorHCenter) return x - w / 2;
    return x;
  };
  int32_t penX = lineX();
  bool lineStart = false;
  for (size_t i = 0; i < units.size(); ++i) {
    if (Skipped(units[i])) continue;
    if (int32_t length = BreakAt(units, i)) {
      i += length - 1;
      if (line == kMaxLineBreaks) continue;
      ++line;
      // The step is two pixels less than line height and spacing: with lines of 14 it is 12, or 14
      // where the spacing is 2.
      y += spacing + s->lineHeight - 2;
      penX = lineX();
      lineStart = true;
      continue;
    }
    if (lineStart && units[i] == u' ') {
      // A line's leading space is not drawn; it moves the line by half a
      // space, and back when a space stood before the break too.
      penX += spaceShift;
      if (i >= 2 && units[i - 2] == u' ') penX -= spaceShift;
      lineStart = false;
      continue;
    }
    lineStart = false;
    Glyph glyph;
    if (!GlyphOf(s, units[i], &glyph)) continue;
    if (image) DrawGlyph(s, g, image, glyph, penX, y);
    penX += glyph.w - 1;
  }
  // DrawGlyph left the clip on the last glyph; without this, later drawing would be cut to it.
  g->setClip(0, 0, s->moduleWidth, s->moduleHeight);
  // A variant holds for one drawn text, so callers set it anew each time; measuring alone does not
  // reset it.
  s->fontVariant = kVariantHighlight;
}

String* Vexo::getText(int32_t number) {
  Vexo_Statics* s = VexoStatics("Vexo::getText");
  // A number outside the table gives null, which is measured and drawn as an empty text.
  if (!s || !s->texts || number < 0 || number >= s->texts->Length()) return nullptr;
  return static_cast<String*>(s->texts->Get(number));
}

void Vexo::drawTextNumber(int32_t number, Graphics* g, int32_t x, int32_t y, int32_t anchor) {
  drawText(getText(number), g, x, y, anchor);
}
