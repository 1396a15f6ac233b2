// Bitmap-font text: measuring, drawing with anchors and in-text escapes,
// wrapping into the shared line table, and pages of lines.

#include <algorithm>
#include <string>

#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/support/string_constant_lookup.h"
#include "framework/asprite.h"
#include "platform/render/pixel_format.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/string_object.h"

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

constexpr char16_t kEscape = u'\\';
constexpr char16_t kPaletteUnit = 1;
constexpr char16_t kIconUnit = 2;
constexpr char16_t kNewline = 10;
constexpr char16_t kSpace = 32;
// Following a palette unit, this value goes back to savedPalette instead of choosing a palette by
// number.
constexpr int32_t kPaletteReturn = 0xFF;
// One element holds the line count and each line takes two, so a table of 101 elements would hold
// 50 lines.
constexpr int32_t kMaxWrapLines = (ASprite::kWrapTableLength - 1) / 2;

// A String or a CharArray, read one unit at a time: drawing may make module
// images, and an allocation may move the units.
class TextUnits {
 public:
  // An object of another class leaves both pointers null, which makes the text invalid with length
  // 0. The reader does not root the text; that is up to its user.
  explicit TextUnits(Object* text) {
    if (!text) return;
    if (ClassIndexOf(text) == k_String) {
      m_string = static_cast<String*>(text);
    } else if (ClassIndexOf(text) == k_CharArray) {
      m_chars = static_cast<CharArray*>(text);
    }
  }
  bool Valid() const { return m_string || m_chars; }
  int32_t Length() const { return m_string ? m_string->length() : m_chars ? m_chars->ElementCount() : 0; }
  int32_t At(int32_t i) const {
    // Positions outside the text read as 0, which the parsers neither measure nor paint, so
    // looking one unit past the end is allowed.
    if (i < 0 || i >= Length()) return 0;
    return m_string ? m_string->Units()[i] : m_chars->Elements()[i];
  }

 private:
  String* m_string = nullptr;
  CharArray* m_chars = nullptr;
};

struct Range {
  int32_t start;
  int32_t end;
};

// [substringStart or 0, substringEnd or the length), cut to the text.
Range TextRange(const ASprite_Statics* s, int32_t length) {
  // A negative limit counts as not set: for length 10, a start of 4 and an end of -1 give 4 to 10.
  // An end before the start is possible and makes the loops run zero times.
  const int32_t start = s && s->substringStart >= 0 ? s->substringStart : 0;
  const int32_t end = s && s->substringEnd >= 0 ? s->substringEnd : length;
  return {std::clamp(start, 0, length), std::clamp(end, 0, length)};
}

}  // namespace

// A glyph's advance is stored as the x offset of its frame's first module, so a frame without
// modules takes no width.
int32_t ASprite::FrameAdvance(int32_t frame) {
  return getFrameModuleCount(frame) > 0 ? getFModuleX(frame, 0) : 0;
}

namespace {
// An icon outside the sprite counts as frame 0.
int32_t IconFrame(ASprite* font, int32_t f) { return f >= 0 && f < font->getFrameCount() ? f : 0; }
}  // namespace

// Gives the width left by the last measuring, which may have been for another sprite or text,
// since drawString measures as well.
int32_t ASprite::getTextWidth() {
  const ASprite_Statics* s = ASpriteStatics("ASprite::getTextWidth");
  return s ? s->textWidth : 0;
}

int32_t ASprite::getTextHeight() {
  const ASprite_Statics* s = ASpriteStatics("ASprite::getTextHeight");
  return s ? s->textHeight : 0;
}

// Walks the text by the same rules as drawString, and the two must stay in step or anchored text
// lands in the wrong place. The width is that of the widest line.
void ASprite::updateStringSize(Object* text) {
  ASprite_Statics* s = ASpriteStatics("ASprite::updateStringSize");
  const TextUnits units(text);
  if (!s || !units.Valid()) return;
  s->textWidth = 0;
  // Even an empty text is one line high; each newline adds the font height and the line spacing.
  s->textHeight = fontHeight;
  const Range r = TextRange(s, units.Length());
  // Bold is followed in a local copy, so measuring does not change the state drawing starts from.
  bool localBold = bold != 0;
  int32_t line = 0;
  for (int32_t i = r.start; i < r.end; ++i) {
    const int32_t c = units.At(i);
    if (c == kEscape) {
      // Only the bold switch affects the width, but the unit after an escape is skipped in any
      // case so that it is not measured as a glyph.
      if (i + 1 < r.end && units.At(i + 1) == u'^') localBold = !localBold;
      ++i;
    } else if (c == kPaletteUnit) {
      ++i;
    } else if (c == kIconUnit) {
      line += FrameAdvance(IconFrame(this, units.At(++i))) + (localBold ? 1 : 0);
    } else if (c == kNewline) {
      s->textWidth = std::max(s->textWidth, line);
      line = 0;
      s->textHeight += fontHeight + lineSpacing;
    } else if (c == kSpace) {
      line += spaceWidth;
    } else if (c > kSpace) {
      line += FrameAdvance(getCharFrame(c)) + (localBold ? 1 : 0);
    }
  }
  // The last line has no newline after it to record its width.
  s->textWidth = std::max(s->textWidth, line);
}

// Measures the text, shifts the start by the anchor, then paints unit by unit. The anchor moves
// the block as a whole, so all lines begin at the same x. Bold and underline switched in the text
// stay switched after the return.
void ASprite::drawString(Graphics* g, Object* text, int32_t x, int32_t y, int32_t anchor, bool restorePalette) {
  ASprite_Statics* s = ASpriteStatics("ASprite::drawString");
  const TextUnits units(text);
  if (!s || !units.Valid()) return;
  LocalRoots<1> roots;
  roots[0] = text;
  int32_t y0 = y + fontTop;
  updateStringSize(text);
  if (anchor & render::kRight) {
    x -= s->textWidth;
  } else if (anchor & render::kHCenter) {
    x -= s->textWidth >> 1;
  }
  if (anchor & render::kBottom) {
    y0 -= s->textHeight;
  } else if (anchor & render::kVCenter) {
    y0 -= s->textHeight >> 1;
  }
  // If the palette is not to be restored, savedPalette keeps what the caller put there, and
  // palette returns in the text go back to that.
  if (restorePalette) savedPalette = currentPalette;
  Range r = TextRange(s, units.Length());
  // The limit counts from the start of the whole text, not of the range. It is applied after
  // measuring, so anchored text does not shift as more characters are shown.
  if (s->drawCharLimit >= 0 && s->drawCharLimit < r.end) r.end = std::max(r.start, s->drawCharLimit);

  const int32_t underscore = getCharFrame('_');
  const auto paintGlyph = [&](int32_t frame, int32_t* px, int32_t py) {
    if (frame < 0 || frame >= getFrameCount()) return;  // a damaged map, logged when it was set
    const int32_t advance = FrameAdvance(frame);
    paintFrame(g, frame, *px, py, 0);
    if (underline && underscore < getFrameCount()) {
      // Centres the underscore on the glyph: with advances of 8 and 6 it starts 1 pixel in.
      paintFrame(g, underscore, *px + (advance - FrameAdvance(underscore)) / 2, py, 0);
    }
    // Bold is a second copy one pixel to the right, which is the extra pixel that updateStringSize
    // adds.
    if (bold) {
      *px += 1;
      paintFrame(g, frame, *px, py, 0);
    }
    *px += advance;
  };
  int32_t px = x, py = y0;
  for (int32_t i = r.start; i < r.end; ++i) {
    const int32_t c = units.At(i);
    if (c == kEscape) {
      // An escape at the end of the range yields 0 and does nothing.
      const int32_t e = i + 1 < r.end ? units.At(++i) : 0;
      if (e == u'_') {
        underline = !underline;
      } else if (e == u'^') {
        bold = !bold;
      } else if (e != 0) {
        // The unit after the escape is taken as a digit, so '3' selects palette 3.
        setPalette((e & 0xFF) - '0');
      }
    } else if (c == kPaletteUnit) {
      const int32_t p = i + 1 < r.end ? units.At(++i) : -1;
      if (p == kPaletteReturn) {
        currentPalette = savedPalette;
      } else {
        setPalette(p);
      }
    } else if (c == kIconUnit) {
      paintGlyph(IconFrame(this, units.At(++i)), &px, py);
    } else if (c == kNewline) {
      py += lineSpacing + fontHeight;
      px = x;
    } else if (c == kSpace) {
      // Spaces get an underscore too, so an underline runs on between words.
      if (underline && underscore < getFrameCount()) {
        paintFrame(g, underscore, px + (spaceWidth - FrameAdvance(underscore)) / 2, py, 0);
      }
      px += spaceWidth;
    } else if (c > kSpace) {
      paintGlyph(getCharFrame(c), &px, py);
    }
  }
  if (restorePalette) currentPalette = savedPalette;
}

namespace {

// The shared line table being filled: element 0 the line count, then (end,
// width) per line. Lines past its capacity are dropped, logged once.
class LineTable {
 public:
  explicit LineTable(ShortArray* table) : m_table(table) {}
  bool Full() const { return m_lines >= kMaxWrapLines; }
  void Add(int32_t end, int32_t width) {
    if (Full()) {
      if (!m_reported) LogMessage("ASprite::wrapText: text wraps into more than %d lines", kMaxWrapLines);
      m_reported = true;
      return;
    }
    // Line ends and widths are kept as 16-bit values.
    m_table->Set(2 * m_lines + 1, static_cast<int16_t>(end));
    m_table->Set(2 * m_lines + 2, static_cast<int16_t>(width));
    ++m_lines;
    // The count is updated with each line, so the table is readable after each Add.
    m_table->Set(0, static_cast<int16_t>(m_lines));
  }

 private:
  ShortArray* m_table;
  int32_t m_lines = 0;
  bool m_reported = false;
};

}  // namespace

// Breaks at the last space before the width is exceeded. With glyphs 5 wide, spaces 3 and maxWidth
// 20, "ab cd" reaches 23 at d, so the first line ends at 3 with width 10 and the second at 5 with
// width 10. The table is shared, and the next call overwrites it.
ShortArray* ASprite::wrapText(Object* text, int32_t maxWidth) {
  ASprite_Statics* s = ASpriteStatics("ASprite::wrapText");
  if (!s) return nullptr;
  LocalRoots<1> roots;
  roots[0] = text;
  if (!s->wrapTable) s->wrapTable = NewShortArray(kWrapTableLength);
  if (!s->wrapTable) return nullptr;
  const TextUnits units(text);
  const int32_t length = units.Length();
  LineTable lines(s->wrapTable);
  s->wrapTable->Set(0, 0);
  int32_t lineWidth = 0, wordWidth = 0, lastSpace = -1;
  bool haveSpace = false;
  // Going back to a space re-reads the switches after it, so the bold state at that space has to
  // be remembered.
  bool boldNow = bold != 0, boldAtSpace = boldNow;
  // Spaces ending at `at`, taken off the line's width.
  const auto dropSpacesBefore = [&](int32_t at) {
    for (int32_t j = at; j >= 0 && units.At(j) == kSpace; --j) lineWidth -= spaceWidth;
  };
  for (int32_t i = 0; i < length; ++i) {
    const int32_t c = units.At(i);
    if (c == kSpace) {
      lineWidth += spaceWidth;
      lastSpace = i;
      haveSpace = true;
      wordWidth = 0;
      boldAtSpace = boldNow;
      if (lineWidth > maxWidth) {
        // When the space itself goes over the width, the whole run of spaces stays with this line
        // but is left out of its width.
        dropSpacesBefore(i);
        while (i + 1 < length && units.At(i + 1) == kSpace) ++i;
        lines.Add(i + 1, lineWidth);
        lineWidth = 0;
        haveSpace = false;
      }
    } else if (c == kNewline) {
      // The line ends at the newline itself, which makes the newline the first unit of the next
      // line; readers of the table have to skip it there.
      lines.Add(i, lineWidth);
      lineWidth = wordWidth = 0;
      // A space before the newline is no place to break the next line.
      haveSpace = false;
    } else if (c == kEscape) {
      if (i + 1 < length && units.At(i + 1) == u'^') boldNow = !boldNow;
      ++i;
    } else if (c == kPaletteUnit) {
      ++i;
    } else if (c == kIconUnit || c > kSpace) {
      const int32_t frame = c == kIconUnit ? IconFrame(this, units.At(++i)) : getCharFrame(c);
      const int32_t w = FrameAdvance(frame) + (boldNow ? 1 : 0);
      lineWidth += w;
      wordWidth += w;
      // Without a space to go back to, a word wider than maxWidth is not split and the line runs
      // over.
      if (lineWidth > maxWidth && haveSpace) {
        haveSpace = false;
        dropSpacesBefore(lastSpace);
        lines.Add(lastSpace + 1, lineWidth - wordWidth);
        // wordWidth needs no reset here: it is read only while haveSpace is set, and the space
        // that sets it also zeroes wordWidth.
        lineWidth = 0;
        i = lastSpace;  // the word is measured again on the next line
        boldNow = boldAtSpace;
      }
    }
  }
  // A remainder without width, such as after a closing newline, adds no line.
  if (lineWidth != 0) lines.Add(length, lineWidth);
  return s->wrapTable;
}

// Copies the text line by line and puts a line break wherever wrapText broke it. Units are
// gathered outside the object heap, so the new String takes a single allocation at the end.
String* ASprite::wrapTextToString(Object* text, int32_t maxWidth) {
  LocalRoots<2> roots;
  roots[0] = text;
  ShortArray* table = wrapText(text, maxWidth);
  const TextUnits units(text);
  if (!table || !units.Valid()) return nullptr;
  String* lineBreak = LibraryStringConstant(kStr_LineBreak);
  roots[1] = lineBreak;
  std::u16string out;
  const int32_t lineCount = table->Get(0);
  int32_t from = 0;
  for (int32_t k = 0; k < lineCount; ++k) {
    // Cutting the end to at least from keeps the copy moving forward, with no unit copied twice.
    const int32_t end = std::clamp<int32_t>(table->Get(2 * k + 1), from, units.Length());
    for (int32_t i = from; i < end; ++i) out += static_cast<char16_t>(units.At(i));
    // Where the text has its own newline, that one is copied with the next line, so a second break
    // would leave a blank line.
    if (k + 1 < lineCount && units.At(end) != kNewline && lineBreak) {
      out.append(lineBreak->Units(), static_cast<size_t>(lineBreak->length()));
    }
    from = end;
  }
  // Copies what follows the last recorded line, such as lines dropped when the table was full.
  for (int32_t i = from; i < units.Length(); ++i) out += static_cast<char16_t>(units.At(i));
  return NewStringFromUnits(out.data(), static_cast<int32_t>(out.size()));
}

// Stores the borders of the lines: start - 1, each separator's position, then end. Line j runs
// from out[j] + 1 up to out[j + 1]. For "ab", newline, "cd" from 0 to 5 that is -1, 2, 5 with a
// result of 2.
int32_t ASprite::splitLines(Object* text, int32_t start, int32_t end, int32_t ch, IntArray* out) {
  const TextUnits units(text);
  const int32_t capacity = out ? out->ElementCount() : 0;
  if (capacity < 2) return 0;
  int32_t n = 0;
  out->Set(n++, start - 1);
  for (int32_t i = std::max(start, 0); i < std::min(end, units.Length()); ++i) {
    if (units.At(i) != ch) continue;
    // One element is held back for the closing end, so the final Set always fits.
    if (n + 1 >= capacity) {
      LogMessage("ASprite::splitLines: more than %d lines", capacity - 1);
      break;
    }
    out->Set(n++, i);
  }
  out->Set(n, end);
  return n;
}

void ASprite::drawPage(Graphics* g, Object* text, int32_t x, int32_t y, int32_t anchor, int32_t start, int32_t end) {
  ASprite_Statics* s = ASpriteStatics("ASprite::drawPage");
  if (!s || !text) return;
  LocalRoots<2> roots;
  roots[0] = text;
  IntArray* out = NewIntArray(kPageLineCapacity);
  if (!out) return;
  roots[1] = out;
  const int32_t parts = splitLines(text, start, end, kNewline, out);
  const int32_t step = fontHeight + lineSpacing;
  if (anchor & render::kBottom) {
    // drawString anchors each single line itself, so only the other lines are taken off here.
    // Three lines with a step of 12 start 24 higher, and the last one sits on y.
    y -= (parts - 1) * step;
  } else if (anchor & render::kVCenter) {
    y -= ((parts - 1) * step) / 2;
  }
  for (int32_t j = 0; j < parts; ++j) {
    // The range reaches drawString through these shared fields. Drawing each line by itself aligns
    // it by its own width.
    s->substringStart = out->Get(j) + 1;
    s->substringEnd = out->Get(j + 1);
    // The palette is not restored between lines, so a colour chosen in one line carries on into
    // the next.
    drawString(g, text, x, y, anchor, false);
    y += step;
  }
  // Must be cleared, or later drawString and updateStringSize calls would see only this range.
  s->substringStart = s->substringEnd = -1;
}

void ASprite::drawPage(Graphics* g, String* text, int32_t x, int32_t y, int32_t anchor) {
  drawPage(g, text, x, y, anchor, 0, text ? text->length() : 0);
}

// Draws count lines of a wrapText table from line first on; a negative count means all. Returns
// the number of lines in the table, not the number drawn. charLimit counts from the start of the
// first line shown.
int32_t ASprite::drawWrappedPage(Graphics* g, Object* text, ShortArray* table, int32_t x, int32_t y, int32_t first,
                                 int32_t count, int32_t anchor, int32_t charLimit) {
  ASprite_Statics* s = ASpriteStatics("ASprite::drawWrappedPage");
  if (!s || !table || table->ElementCount() < 1) return 0;
  LocalRoots<2> roots;
  roots[0] = text;
  roots[1] = table;
  const TextUnits units(text);
  // The stored count is cut to what the table can hold, so the reads below stay inside it.
  const int32_t lines = std::clamp<int32_t>(table->Get(0), 0, (table->ElementCount() - 1) / 2);
  first = std::max(first, 0);
  if (count < 0) count = lines;
  if (first + count > lines) count = lines - first;
  const int32_t step = fontHeight + lineSpacing;
  if (anchor & render::kBottom) {
    y -= step * (count - 1);
  } else if (anchor & render::kVCenter) {
    y -= (step * (count - 1)) / 2;
  }
  const auto lineStart = [&](int32_t k) { return k == 0 ? 0 : static_cast<int32_t>(table->Get(2 * k - 1)); };
  savedPalette = currentPalette;
  // drawString expects a position in the whole text: a limit of 10 on a page starting at unit 40
  // becomes 50.
  if (charLimit >= 0) s->drawCharLimit = charLimit + lineStart(first);
  for (int32_t k = first; k < first + count && k < lines; ++k) {
    const int32_t start = lineStart(k);
    // A newline that begins the line is skipped, as drawString would otherwise move down one more
    // line.
    s->substringStart = start + (units.At(start) == kNewline ? 1 : 0);
    s->substringEnd = table->Get(2 * k + 1);
    const int32_t width = table->Get(2 * k + 2);
    // Alignment uses the table's width, which leaves out spaces at a wrapped line's end, so
    // drawString gets anchor 0 and does not align again.
    const int32_t lx = anchor & render::kRight ? x - width : anchor & render::kHCenter ? x - width / 2 : x;
    const int32_t ly = anchor & render::kBottom ? y - fontHeight : anchor & render::kVCenter ? y - fontHeight / 2 : y;
    drawString(g, text, lx, ly, 0, false);
    y += step;
  }
  // These fields are shared by all bitmap text, so the limits must not outlive the page.
  s->substringStart = s->substringEnd = s->drawCharLimit = -1;
  currentPalette = savedPalette;
  return lines;
}
