// Bitmap-font text worked out by hand on a tiny font: measuring, anchors of a
// block against a page, escapes for bold, underline, palettes and icons,
// wrapping into the line table (and its capacity), wrapped pages with a
// character limit.

#include <gtest/gtest.h>

#include <string>

#include "framework/sprite_test_support.h"

namespace sprite_test {
namespace {

constexpr uint16_t kWhite = 0xFFFF, kRed = 0xF800;
const Legend kInk = {{'W', kWhite}, {'R', kRed}};

// Font: top 3, bottom 1 (height 4), line spacing 1, so lines are 5 apart.
// Frame 1 (the fallback) and 'i': a 1 x 3 bar, advance 2; 'm': two bars,
// advance 4; ' ': advance 2; '_': a 3 x 1 underscore on the baseline,
// advance 3. Palette 0 inks white, palette 1 red.
Bytes TinyFont() {
  ByteList b;
  b.B({0, 0}).S32({0x1000000});
  b.S16({3}).B({0xFD, 0, 0}).B({0x00, 1, 3}).B({0x00, 3, 1});
  b.S16({13});
  b.B({0, 0, 0xFD, 0}).B({0, 0, 1, 0}).B({0, 0, 2, 0});  // metrics: y -3, 1, 2
  b.B({0, 2, 0, 0}).B({1, 0, 0xFD, 0});                  // fallback
  b.B({0, 2, 0, 0}).B({1, 0, 0xFD, 0});                  // 'i'
  b.B({0, 2, 0, 0});                                     // ' '
  b.B({0, 3, 0, 0}).B({2, 0, 0, 0});                     // '_'
  b.B({0, 4, 0, 0}).B({1, 0, 0xFD, 0}).B({1, 2, 0xFD, 0});  // 'm'
  b.S16({6}).B({3, 0}).S16({0}).B({2, 0}).S16({3}).B({2, 0}).S16({5}).B({1, 0}).S16({7});
  b.B({2, 0}).S16({8}).B({3, 0}).S16({10});
  for (int32_t f = 0; f < 6; ++f) b.B({0, 0, 0, 0});
  b.S16({0}).S16({0});
  b.S16({0x6505}).B({2, 2}).S16({0xF81F, kWhite, 0xF81F, kRed});
  b.S16({0x5602}).S16({0}).S16({3}).B({1, 1, 1}).S16({3}).B({1, 1, 1});
  return b.bytes;
}

// The line count and the first two lines of a line table.
std::vector<int32_t> Head(const ShortArray* table) {
  std::vector<int32_t> all = Values(table);
  all.resize(5);
  return all;
}

class BitmapTextTest : public SpriteTest {
 protected:
  ASprite* Font() {
    ASprite* font = LoadSprite(TinyFont());
    // One bucket: 'i' first, then 'm', ' ', '_'.
    font->setCharMap(ShortArrayOf({1, 'i', 2, 0, 3, 'm', 5, ' ', 3, '_', 4}));
    return font;
  }
  int32_t Width(ASprite* font, const std::u16string& text) {
    font->updateStringSize(Str(text));
    return statics().textWidth;
  }
};

TEST_F(BitmapTextTest, MeasuringWidthsAndHeights) {
  ASprite* font = Font();
  ASSERT_EQ(font->fontHeight, 4);
  ASSERT_EQ(font->spaceWidth, 2);
  struct Case {
    std::u16string text;
    int32_t width, height;
  };
  const Case cases[] = {
      {u"im", 6, 4},
      {u"i m", 8, 4},
      {u"i\\^i", 5, 4},        // the second glyph is bold: +1
      {u"i\nmm", 8, 9},        // the wider line; two lines 5 apart
      {u"x", 2, 4},            // unmapped: the fallback frame
      {u"i\x01\x01i", 4, 4},   // a palette change has no width
      {u"\x02\x05i", 6, 4},    // an inline icon of frame 5 ('m')
      {u"i\x07i", 4, 4},       // other units below 32 are ignored
  };
  for (const Case& c : cases) {
    font->updateStringSize(Str(c.text));
    EXPECT_EQ(statics().textWidth, c.width) << managed_test::Narrow(c.text);
    EXPECT_EQ(statics().textHeight, c.height) << managed_test::Narrow(c.text);
  }
  EXPECT_EQ(font->bold, 0);  // measuring keeps its bold to itself
  // A character array measures like a String; so does a range of it.
  statics().substringStart = 1;
  font->updateStringSize(NewCharArray(0));
  EXPECT_EQ(statics().textWidth, 0);
  CharArray* chars = NewCharArray(2);
  chars->Set(0, u'm');
  chars->Set(1, u'i');
  font->updateStringSize(chars);
  EXPECT_EQ(statics().textWidth, 2);
}

TEST_F(BitmapTextTest, DrawStringPaintsGlyphsOnTheBaseline) {
  ASprite* font = Font();
  Target t(8, 5);
  font->drawString(t.g, Str(u"im"), 0, 0, 0);
  EXPECT_EQ(GridOf(t.image, kInk), (Grid{"W.W.W...", "W.W.W...", "W.W.W...", "........", "........"}));
}

// drawString aligns the block (both lines start at x minus the wider line's
// width); drawPage aligns each line by its own width.
TEST_F(BitmapTextTest, BlockAnchorAgainstPageAnchor) {
  ASprite* font = Font();
  Target block(10, 8), page(10, 8);
  font->drawString(block.g, Str(u"i\nmm"), 10, 0, render::kRight);
  font->drawPage(page.g, Str(u"i\nmm"), 10, 0, render::kRight);
  EXPECT_EQ(GridOf(block.image, kInk),
            (Grid{"..W.......", "..W.......", "..W.......", "..........", "..........", "..W.W.W.W.",
                  "..W.W.W.W.", "..W.W.W.W."}));
  EXPECT_EQ(GridOf(page.image, kInk),
            (Grid{"........W.", "........W.", "........W.", "..........", "..........", "..W.W.W.W.",
                  "..W.W.W.W.", "..W.W.W.W."}));
  // Bottom anchors: the page's last line ends at y.
  Target bottom(4, 8);
  font->drawPage(bottom.g, Str(u"i\ni"), 0, 8, render::kBottom);
  EXPECT_EQ(GridOf(bottom.image, kInk), (Grid{"W...", "W...", "....", "....", "W...", "W...", "W...", "...."}));
  EXPECT_EQ(statics().substringStart, -1);
  EXPECT_EQ(statics().substringEnd, -1);
}

TEST_F(BitmapTextTest, EscapesForBoldUnderlineAndPalettes) {
  ASprite* font = Font();
  Target t(9, 4);
  // Bold draws the glyph twice, 1 apart, and advances 1 more; the toggle
  // stays set in the sprite after the call.
  font->drawString(t.g, Str(u"\\^ii"), 0, 0, 0);
  EXPECT_EQ(GridOf(t.image, kInk), (Grid{"WW.WW....", "WW.WW....", "WW.WW....", "........."}));
  EXPECT_EQ(font->bold, 1);
  font->bold = 0;

  // Underline: '_' centred under each glyph and in each space.
  Target u(8, 4);
  font->drawString(u.g, Str(u"\\_i i"), 0, 0, 0);
  EXPECT_EQ(GridOf(u.image, kInk), (Grid{"W...W...", "W...W...", "W...W...", "WWWWWWW."}));
  EXPECT_EQ(font->underline, 1);
  font->underline = 0;

  // Unit 1 selects a palette, and 1 then 0xFF returns to the palette the
  // call started with; a backslash and a digit selects that palette.
  Target p(12, 3);
  font->drawString(p.g, Str(u"i\x01\x01i\x01\xFFi\\1i"), 0, 0, 0, true);
  EXPECT_EQ(GridOf(p.image, kInk), (Grid{"W.R.W.R.....", "W.R.W.R.....", "W.R.W.R....."}));
  EXPECT_EQ(font->currentPalette, 0);  // restored
  font->drawString(p.g, Str(u"\\1"), 0, 0, 0, false);
  EXPECT_EQ(font->currentPalette, 1);  // kept
}

TEST_F(BitmapTextTest, InlineIconsAndUnknownIcons) {
  ASprite* font = Font();
  Target t(8, 3);
  // Frame 5 is drawn like a glyph; frame 40 does not exist and counts as
  // frame 0, which holds only markers and advances 0.
  font->drawString(t.g, Str(u"\x02\x05\x02(i"), 0, 0, 0);
  EXPECT_EQ(GridOf(t.image, kInk), (Grid{"W.W.W...", "W.W.W...", "W.W.W..."}));
}

TEST_F(BitmapTextTest, WrappingBreaksAfterTheSpaceRun) {
  ASprite* font = Font();
  // Three two-letter words; room for "ab cd" only (2 + 2 + 2 + 2 + 2).
  ShortArray* table = font->wrapText(Str(u"ab cd ef"), 10);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table, statics().wrapTable);
  EXPECT_EQ(table->Length(), 300);
  EXPECT_EQ(Head(table), (std::vector<int32_t>{2, 6, 10, 8, 4}));
  // A break at a space: the line ends after the space run, its width
  // without the spaces.
  table = font->wrapText(Str(u"ab   cd"), 7);
  EXPECT_EQ(Head(table),
            (std::vector<int32_t>{2, 5, 4, 7, 4}));
  // Newlines end lines; a word wider than the line is not broken.
  table = font->wrapText(Str(u"mmmmm\ni"), 6);
  EXPECT_EQ(Head(table),
            (std::vector<int32_t>{2, 5, 20, 7, 2}));
  // A space before a newline is no place to break the next line.
  table = font->wrapText(Str(u"i i\nmmm"), 6);
  EXPECT_EQ(Head(table),
            (std::vector<int32_t>{2, 3, 6, 7, 12}));
  EXPECT_EQ(managed_test::Text(font->wrapTextToString(Str(u"ab cd ef"), 10)), u"ab cd |ef");
  EXPECT_EQ(managed_test::Text(font->wrapTextToString(Str(u"ab\ncd ef"), 5)), u"ab\ncd |ef");
}

TEST_F(BitmapTextTest, TablesStopAtTheirCapacity) {
  ASprite* font = Font();
  std::u16string many;
  for (int32_t i = 0; i < 200; ++i) many += u"i ";
  ShortArray* table = font->wrapText(Str(many), 2);
  EXPECT_EQ(table->Get(0), 149);
  EXPECT_EQ(table->Get(297), 298);  // the last line kept ends after word 148's space
  EXPECT_EQ(table->Get(298), 2);
  EXPECT_EQ(log.Take(), (Lines{"ASprite::wrapText: text wraps into more than 149 lines"}));

  std::u16string lines;
  for (int32_t i = 0; i < 120; ++i) lines += u"i\n";
  Target t(2, 2);
  IntArray* out = NewIntArray(100);
  EXPECT_EQ(ASprite::splitLines(Str(lines), 0, static_cast<int32_t>(lines.size()), '\n', out), 99);
  EXPECT_EQ(out->Get(0), -1);
  EXPECT_EQ(out->Get(99), 240);
  font->drawPage(t.g, Str(lines), 0, 0, 0);
  EXPECT_EQ(log.Take(), (Lines{"ASprite::splitLines: more than 99 lines", "ASprite::splitLines: more than 99 lines"}));
}

TEST_F(BitmapTextTest, WrappedPagesFromALineWithACharacterLimit) {
  ASprite* font = Font();
  String* text = Str(u"i\nm\ni\nm\ni");
  ShortArray* table = font->wrapText(text, 50);
  ASSERT_EQ(table->Get(0), 5);
  Target t(5, 13);
  EXPECT_EQ(font->drawWrappedPage(t.g, text, table, 0, 0, 2, -1, 0), 5);
  EXPECT_EQ(GridOf(t.image, kInk), (Grid{"W....", "W....", "W....", ".....", ".....", "W.W..", "W.W..", "W.W..",
                                         ".....", ".....", "W....", "W....", "W...."}));
  // Lines right-aligned at x; a character limit counted from the first
  // line's start reveals the page one character at a time.
  Target r(5, 8);
  EXPECT_EQ(font->drawWrappedPage(r.g, text, table, 5, 0, 1, 2, render::kRight, 2), 5);
  EXPECT_EQ(GridOf(r.image, kInk), (Grid{".W.W.", ".W.W.", ".W.W.", ".....", ".....", ".....", ".....", "....."}));
  EXPECT_EQ(statics().drawCharLimit, -1);
}

}  // namespace
}  // namespace sprite_test
