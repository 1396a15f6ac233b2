/*
 * Draws text as short line strokes through a Painter instead of from glyph bitmaps. DrawText walks
 * the bytes with a 64-bit pen position, DrawGlyph turns a character into strokes picked by the
 * bits of its mask, and DrawSpecial adds those that the seven shared strokes cannot form.
 * Measuring and drawing both take their steps from GlyphAdvance, which keeps anchored lines in
 * agreement with what is drawn.
 */
#include "platform/render/line_font.h"

#include <algorithm>

#include "platform/render/paint.h"
#include "platform/render/pixel_format.h"

namespace render {

// Indexed by digit value, then by 10 plus the letter's place in the alphabet. The low seven bits
// select entries of kBitStrokes, and 0x80 calls DrawSpecial.
const std::array<uint32_t, 36> kLineFontMasks = {
    0x3F, 0x0C, 0x76, 0x5E, 0x4D, 0x5B, 0x7B, 0x0E, 0x7F, 0x5F,        // 0..9
    0x6F, 0xDE, 0x33, 0x9E, 0x73, 0x63, 0x7B, 0x6D, 0x80, 0x3C,        // A..J
    0xA1, 0x31, 0xAF, 0x2F, 0x3F, 0x67, 0xBF, 0xE7, 0x5B, 0x82,        // K..T
    0x3D, 0x8D, 0xBD, 0x80, 0x80, 0x92,                                // U..Z
};

namespace {

constexpr int32_t kTabAdvance = 48;
// Letter and digit strokes cover columns 0 to 8, so three blank columns separate neighbours.
constexpr int32_t kGlyphAdvance = 12;
constexpr int32_t kPunctuationAdvance = 6;

// A stroke from (x0, y0) to (x1, y1), relative to the glyph's top-left corner.
struct Stroke {
  int8_t x0, y0, x1, y1;
};

// Mask bits 0x01..0x40.
constexpr std::array<Stroke, 7> kBitStrokes = {{
    {0, 0, 0, 4},  // left upper
    {0, 0, 8, 0},  // top
    {8, 0, 8, 4},  // right upper
    {8, 4, 8, 8},  // right lower
    {0, 8, 8, 8},  // bottom
    {0, 4, 0, 8},  // left lower
    {0, 4, 8, 4},  // middle
}};
// These two must keep matching the positions of the top and middle strokes in kBitStrokes, because
// DrawGlyph compares them with 1 << index.
constexpr uint32_t kTopBit = 0x02;
constexpr uint32_t kMiddleBit = 0x40;
constexpr uint32_t kSpecialBit = 0x80;
constexpr Stroke kDiagonalTop = {0, 0, 8, 4};   // N's top
constexpr Stroke kShortMiddle = {4, 4, 8, 4};   // B's and G's middle

struct Special {
  char letter;
  // Number of strokes in use; the rest of the array is zero and would plot a dot at the corner if
  // drawn.
  int8_t count;
  Stroke strokes[3];
};
constexpr Stroke kCentreVertical = {4, 0, 4, 8};
constexpr std::array<Special, 11> kSpecials = {{
    {'B', 1, {kCentreVertical}},
    {'D', 1, {kCentreVertical}},
    {'I', 1, {kCentreVertical}},
    {'M', 1, {kCentreVertical}},
    {'T', 1, {kCentreVertical}},
    {'W', 1, {kCentreVertical}},
    {'K', 2, {{0, 4, 8, 0}, {0, 4, 8, 8}}},
    {'Q', 1, {{0, 4, 5, 8}}},
    {'X', 3, {{4, 4, 8, 8}, {0, 0, 4, 4}, {8, 0, 0, 8}}},
    {'Y', 2, {{0, 0, 4, 4}, {8, 0, 0, 8}}},
    {'Z', 1, {{8, 0, 0, 8}}},
}};
constexpr Stroke kOtherSpecial = {0, 4, 8, 8};  // R, V

// Runs one column left of the glyph's origin and two rows below the letters' bottom row, 8.
constexpr Stroke kCommaStroke = {0, 7, -1, 10};
constexpr Stroke kPeriodStroke = {0, 7, 0, 8};
constexpr Stroke kSemicolonDot = {0, 3, 0, 4};

void DrawStroke(const Painter& pen, const Stroke& s, int64_t x, int64_t y) {
  pen.Line(x + s.x0, y + s.y0, x + s.x1, y + s.y1);
}

// A letter with kSpecialBit but no entry in kSpecials falls through to the diagonal of R and V, so
// a new special letter needs a change in both tables.
void DrawSpecial(const Painter& pen, char letter, int64_t x, int64_t y) {
  for (const Special& special : kSpecials) {
    if (special.letter != letter) continue;
    for (int8_t i = 0; i < special.count; ++i) DrawStroke(pen, special.strokes[i], x, y);
    return;
  }
  DrawStroke(pen, kOtherSpecial, x, y);
}

void DrawGlyph(const Painter& pen, uint8_t ch, int64_t x, int64_t y) {
  switch (ch) {
    case ',':
      DrawStroke(pen, kCommaStroke, x, y);
      return;
    case '.':
      DrawStroke(pen, kPeriodStroke, x, y);
      return;
    case ';':
      DrawStroke(pen, kSemicolonDot, x, y);
      DrawStroke(pen, kCommaStroke, x, y);
      return;
    default:
      break;
  }
  char letter;
  int32_t index;
  if (ch >= '0' && ch <= '9') {
    letter = static_cast<char>(ch);
    index = ch - '0';
  } else if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
    // Clearing 0x20 folds lower case onto upper case: 'a' (0x61) becomes 'A' (0x41), index 10. The
    // comparisons with 'N', 'B' and 'G' below rely on this.
    letter = static_cast<char>(ch & ~0x20);
    index = 10 + (letter - 'A');
  } else {
    return;  // every other printable character only advances
  }
  const uint32_t mask = kLineFontMasks[index];
  // For '7' the mask 0x0E has bits 1, 2 and 3 set, which draws top, right upper and right lower.
  // The N, B and G cases replace the shared stroke rather than add to it.
  for (size_t bit = 0; bit < kBitStrokes.size(); ++bit) {
    const uint32_t value = 1u << bit;
    if ((mask & value) == 0) continue;
    if (value == kTopBit && letter == 'N') {
      DrawStroke(pen, kDiagonalTop, x, y);
    } else if (value == kMiddleBit && (letter == 'B' || letter == 'G')) {
      DrawStroke(pen, kShortMiddle, x, y);
    } else {
      DrawStroke(pen, kBitStrokes[bit], x, y);
    }
  }
  if (mask & kSpecialBit) DrawSpecial(pen, letter, x, y);
}

// Start of a line whose text is bytes[0, length).
int64_t LineStart(const uint8_t* bytes, int32_t length, int32_t x, int32_t anchor) {
  // kLeft wins over the other horizontal flags and skips measuring; with no horizontal flag the
  // line also starts at x.
  if (anchor & kLeft) return x;
  const int32_t width = FirstLineWidth(bytes, length);
  if (anchor & kHCenter) return int64_t{x} - width / 2;
  // The width includes the gap after the last glyph: a lone 'A' right-anchored at 100 starts at 88
  // and its strokes end at column 96.
  if (anchor & kRight) return int64_t{x} - width;
  return x;
}

}  // namespace

int32_t GlyphAdvance(uint8_t ch) {
  // As a signed value, bytes 128 to 255 turn negative and fall under the c < 32 test, giving
  // advance 0, which matches DrawText skipping them.
  const int8_t c = static_cast<int8_t>(ch);
  if (c == '\t') return kTabAdvance;
  if (c < 32) return 0;
  if (c == ',' || c == '.' || c == ';') return kPunctuationAdvance;
  return kGlyphAdvance;
}

// Gives the width since the last newline, not that of the widest line: "AB\nC" yields 12. A
// negative count means up to length, whereas DrawText draws nothing for one.
int32_t TextAdvance(const uint8_t* bytes, int32_t length, int32_t offset, int32_t count) {
  if (bytes == nullptr || length <= 0) return 0;
  const int32_t start = std::clamp(offset, 0, length);
  const int32_t end = count < 0 ? length : start + std::min(count, length - start);
  int32_t width = 0;
  for (int32_t i = start; i < end && bytes[i] != 0; ++i) {
    width = bytes[i] == '\n' ? 0 : width + GlyphAdvance(bytes[i]);
  }
  return width;
}

// Reads no byte when length is 0, which DrawText relies on when a newline is the last byte of its
// range.
int32_t FirstLineWidth(const uint8_t* bytes, int32_t length) {
  int32_t width = 0;
  for (int32_t i = 0; i < length && bytes[i] != 0 && bytes[i] != '\n'; ++i) width += GlyphAdvance(bytes[i]);
  return width;
}

void DrawText(const PixelImage& target, const GraphicsState& g, const uint8_t* bytes, int32_t length, int32_t offset,
              int32_t count, int32_t x, int32_t y, int32_t anchor) {
  if (bytes == nullptr || count < 0 || length <= 0) return;
  Painter pen;
  if (!pen.Begin(target, g)) return;
  const int32_t start = std::clamp(offset, 0, length);
  // Comparing count with length - start avoids the overflow that start + count could cause for a
  // large count.
  const int32_t end = start + std::min(count, length - start);
  int64_t penX = LineStart(bytes + start, end - start, x, anchor);
  // kBottom raises the first line by one line height however many lines follow; those continue
  // downward from there.
  int64_t penY = (anchor & kBottom) ? int64_t{y} - kLineFontHeight : int64_t{y};
  for (int32_t i = start; i < end; ++i) {
    const uint8_t ch = bytes[i];
    if (ch == 0) break;
    if (ch == '\n') {
      penY += kLineFontHeight;
      // Each line is anchored by its own width, so centred lines of different lengths start at
      // different columns.
      penX = LineStart(bytes + i + 1, end - i - 1, x, anchor);
    } else if (ch == '\t' || ch == ' ') {
      penX += GlyphAdvance(ch);
    } else if (ch >= '!' && ch <= 127) {
      DrawGlyph(pen, ch, penX, penY);
      penX += GlyphAdvance(ch);
    }
    // Other controls and bytes 128..255 are skipped without advance.
  }
}

}  // namespace render
