// The built-in line font: advances, widths, glyph strokes and anchoring.

#include <cstring>

#include "render_test_util.h"

namespace {

using namespace render;
using render_test::Canvas;
using render_test::InkedColumns;
using render_test::InkedRows;
using render_test::kInk;
using render_test::RenderTest;

// Casting to uint8_t keeps bytes above 127 positive, so "\xE9" reaches the font as 233 and not as
// a negative char. The result points into the caller's literal; nothing is copied.
const uint8_t* Bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }
// strlen stops at the first 0, so a text with a 0 inside gets too short a length here. Such tests
// pass the length by hand, as the 7 for "AB\0CDE" below.
int32_t Length(const char* text) { return static_cast<int32_t>(std::strlen(text)) + 1; }  // with its 0

// Measures from offset 0 with count -1, which means up to the terminating 0 and sets no limit of
// its own.
int32_t Width(const char* text) { return TextAdvance(Bytes(text), Length(text), 0, -1); }

// The buffer length includes the final 0 but the count leaves it out, so for "HI" they are 3 and
// 2. Tests of offsets, counts or embedded zeros call DrawText themselves.
void Draw(Canvas& c, const char* text, int32_t x, int32_t y, int32_t anchor) {
  DrawText(c.image, c.state, Bytes(text), Length(text), 0, Length(text) - 1, x, y, anchor);
}

class RenderLineFontTest : public RenderTest {
 protected:
  // The colour has to be set first: a fresh Canvas draws no text at all, as NewContextDrawsNoText
  // shows, and the pictures would stay empty.
  static Canvas Inked(int32_t w, int32_t h) {
    Canvas c(w, h);
    SetColor(c.state, 0xFFFFFF);
    return c;
  }
};

// Printable ASCII takes a cell of 12, except that comma, full stop and semicolon take half of it.
// A tab is four cells wide. The other control characters listed and the bytes above 127 take no
// room, while 127 itself still counts as a full cell.
TEST_F(RenderLineFontTest, GlyphAdvances) {
  struct Case {
    uint8_t ch;
    int32_t advance;
  };
  const Case cases[] = {
      {'A', 12}, {'z', 12}, {'0', 12}, {' ', 12}, {'?', 12}, {127, 12}, {',', 6},  {'.', 6},
      {';', 6},  {'\t', 48}, {'\n', 0}, {'\r', 0}, {1, 0},    {0x80, 0}, {0xE9, 0}, {0xFF, 0},
  };
  // The braces turn the byte into an int, so a failure prints its number and not a raw character.
  for (const Case& k : cases) EXPECT_EQ(k.advance, GlyphAdvance(k.ch)) << int{k.ch};
}

TEST_F(RenderLineFontTest, TextWidths) {
  // 12 + 6 + 12, with the comma taking half a cell.
  EXPECT_EQ(30, Width("A,B"));
  EXPECT_EQ(48, Width("\t"));
  EXPECT_EQ(12, Width("AB\nC"));  // the last line only
  // Unlike a newline, a carriage return does not start the sum again; it only adds 0, which leaves
  // three letters of 12.
  EXPECT_EQ(36, Width("AB\rC"));
  // The literal is split because a hex escape takes in every hex digit after it, and B is one. The
  // byte 0xE9 adds nothing, so two letters remain.
  EXPECT_EQ(24, Width("A\xE9" "B"));
  EXPECT_EQ(0, Width(""));
  // FirstLineWidth stops at the newline and gives A and B, where TextAdvance would go on and
  // return the last line's 36.
  EXPECT_EQ(24, FirstLineWidth(Bytes("AB\nCDE"), 7));
  // The length 7 covers the bytes after the inner 0, so it is the 0 and not the buffer's end that
  // stops the measuring.
  EXPECT_EQ(24, FirstLineWidth(Bytes("AB\0CDE"), 7));
}

TEST_F(RenderLineFontTest, TextAdvanceRanges) {
  // Nine bytes: the letters at 0 to 4, a 0 at 5, F and G at 6 and 7, and the literal's own 0 at 8.
  const uint8_t* text = Bytes("ABCDE\0FG");
  // The arguments after the length are offset and count: from offset 1, two characters, B and C.
  EXPECT_EQ(24, TextAdvance(text, 9, 1, 2));
  EXPECT_EQ(60, TextAdvance(text, 9, 0, -1));   // up to the 0
  EXPECT_EQ(60, TextAdvance(text, 9, 0, 100));  // the 0 ends it too
  EXPECT_EQ(24, TextAdvance(text, 9, 6, -1));   // "FG" then the final 0
  EXPECT_EQ(0, TextAdvance(text, 9, 99, 3));    // offset past the text
  // A negative offset behaves as 0, so all five letters are counted and the count is not shortened
  // by it.
  EXPECT_EQ(60, TextAdvance(text, 9, -5, -1));  // offset before it
  EXPECT_EQ(24, TextAdvance(Bytes("ABCD"), 2, 0, -1));  // the buffer's end stops an unterminated text
}

// Whole 9x9 glyphs as drawn from the pen at the top left.
TEST_F(RenderLineFontTest, GlyphPictures) {
  struct Case {
    char ch;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {'0',  // a box
       {"#########",
        "#.......#",
        "#.......#",
        "#.......#",
        "#.......#",
        "#.......#",
        "#.......#",
        "#.......#",
        "#########"}},
      {'8',  // a box with its middle
       {"#########",
        "#.......#",
        "#.......#",
        "#.......#",
        "#########",
        "#.......#",
        "#.......#",
        "#.......#",
        "#########"}},
      {'B',  // a short middle and a centre stroke
       {"#########",
        "....#...#",
        "....#...#",
        "....#...#",
        "....#####",
        "....#...#",
        "....#...#",
        "....#...#",
        "#########"}},
      {'N',  // a diagonal top
       {"#.......#",
        "###.....#",
        "#..##...#",
        "#....##.#",
        "#......##",
        "#.......#",
        "#.......#",
        "#.......#",
        "#.......#"}},
      {'X',  // its own strokes
       {"#.......#",
        ".#.....#.",
        "..#...#..",
        "...#.#...",
        "....#....",
        "...#.#...",
        "..#...#..",
        ".#.....#.",
        "#.......#"}},
      {'K',
       {"#......##",
        "#....##..",
        "#..##....",
        "###......",
        "#........",
        "###......",
        "#..##....",
        "#....##..",
        "#......##"}},
  };
  for (const Case& k : cases) {
    Canvas c = Inked(9, 9);
    const char text[2] = {k.ch, 0};
    Draw(c, text, 0, 0, kTop | kLeft);
    EXPECT_EQ(render_test::Rows(k.rows), render_test::Picture(c, kInk)) << k.ch;
  }
}

// Strokes decoded by hand from each glyph's mask (0x01 left upper, 0x02 top,
// 0x04 right upper, 0x08 right lower, 0x10 bottom, 0x20 left lower, 0x40
// middle, 0x80 the letter's own stroke), compared with the same strokes drawn
// as plain lines.
TEST_F(RenderLineFontTest, GlyphsAreTheirMaskStrokes) {
  struct Line {
    int32_t x0, y0, x1, y1;
  };
  // A cell is 9 pixels wide and high, with coordinates 0 to 8 and its middle at 4. The upper and
  // lower side strokes share row 4.
  const Line lu{0, 0, 0, 4}, top{0, 0, 8, 0}, ru{8, 0, 8, 4}, rl{8, 4, 8, 8}, bottom{0, 8, 8, 8}, ll{0, 4, 0, 8},
      middle{0, 4, 8, 4}, centre{4, 0, 4, 8};
  struct Case {
    char ch;
    std::vector<Line> strokes;
  };
  const Case cases[] = {
      {'4', {lu, ru, rl, middle}},                                  // 0x4D
      {'7', {top, ru, rl}},                                         // 0x0E
      {'D', {top, ru, rl, bottom, centre}},                         // 0x9E
      {'E', {lu, top, bottom, ll, middle}},                         // 0x73
      {'G', {lu, top, rl, bottom, ll, {4, 4, 8, 4}}},               // 0x7B, short middle
      {'g', {lu, top, rl, bottom, ll, {4, 4, 8, 4}}},
      {'I', {centre}},                                              // 0x80
      {'M', {lu, top, ru, rl, ll, centre}},                         // 0xAF
      {'Q', {lu, top, ru, rl, bottom, ll, {0, 4, 5, 8}}},           // 0xBF
      {'R', {lu, top, ru, ll, middle, {0, 4, 8, 8}}},               // 0xE7
      {'T', {top, centre}},                                         // 0x82
      {'V', {lu, ru, rl, {0, 4, 8, 8}}},                            // 0x8D
      {'W', {lu, ru, rl, bottom, ll, centre}},                      // 0xBD
      {'Y', {{0, 0, 4, 4}, {8, 0, 0, 8}}},                          // 0x80
      {'Z', {top, bottom, {8, 0, 0, 8}}},                           // 0x92
      {'n', {lu, {0, 0, 8, 4}, ru, rl, ll}},                        // 0x2F, diagonal top
  };
  for (const Case& k : cases) {
    // With the shift by (1, 1) the 9x9 cell fills columns and rows 1 to 9 of 12. The free margin
    // on every side makes a stroke that runs out of its cell show up in the comparison.
    Canvas glyph = Inked(12, 12);
    Canvas lines = Inked(12, 12);
    Translate(glyph.state, 1, 1);
    Translate(lines.state, 1, 1);
    const char text[2] = {k.ch, 0};
    Draw(glyph, text, 0, 0, kTop | kLeft);
    // The order of the end points matters for slanted strokes such as {0, 4, 8, 8}, because a line
    // drawn backwards can settle its ties on other pixels.
    for (const Line& l : k.strokes) DrawLine(lines.image, lines.state, l.x0, l.y0, l.x1, l.y1);
    EXPECT_EQ(render_test::Picture(lines, kInk), render_test::Picture(glyph, kInk)) << k.ch;
  }
}

// The pens stand at 1, 7 and 13. The tails of the comma and the semicolon go one column left of
// the pen and two rows below the 9-row cell, so the text starts at x 1 and the canvas is 11 rows
// high to keep them visible.
TEST_F(RenderLineFontTest, PunctuationReachesOutsideTheCell) {
  Canvas c = Inked(16, 11);
  Draw(c, ",.;", 1, 0, kTop | kLeft);
  EXPECT_PICTURE(c, kInk, {
      "................",
      "................",
      "................",
      ".............#..",
      ".............#..",
      "................",
      "................",
      ".#.....#.....#..",
      ".#.....#.....#..",
      "#...........#...",
      "#...........#...",
  });
}

// Each canvas holds 26 cells of 12 columns, so the whole alphabet fits in one comparison.
TEST_F(RenderLineFontTest, LowerCaseLooksLikeUpperCase) {
  Canvas lower = Inked(12 * 26, 9);
  Canvas upper = Inked(12 * 26, 9);
  Draw(lower, "abcdefghijklmnopqrstuvwxyz", 0, 0, kTop | kLeft);
  Draw(upper, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, kTop | kLeft);
  EXPECT_EQ(render_test::Picture(upper, kInk), render_test::Picture(lower, kInk));
  // Two blank canvases would also compare equal, so this makes sure that something was drawn.
  EXPECT_FALSE(InkedColumns(upper).empty());
}

// H is the strokes of mask 0x6D from (10, 20); I one centre stroke at x 26.
TEST_F(RenderLineFontTest, HIStrokes) {
  Canvas c = Inked(20, 9);
  // The translation cancels the pen position: (10, 20) lands on (0, 0) and the centre stroke at x
  // 26 on column 16.
  Translate(c.state, -10, -20);
  Draw(c, "HI", 10, 20, kTop | kLeft);
  EXPECT_PICTURE(c, kInk, {
      "#.......#.......#...",
      "#.......#.......#...",
      "#.......#.......#...",
      "#.......#.......#...",
      "#########.......#...",
      "#.......#.......#...",
      "#.......#.......#...",
      "#.......#.......#...",
      "#.......#.......#...",
  });
}

// "IIIII" is 60 wide; each I draws its stroke at pen x + 4.
TEST_F(RenderLineFontTest, HorizontalAnchors) {
  struct Case {
    const char* text;
    int32_t anchor;
    std::set<int32_t> columns;
  };
  // With x = 100, the centred text starts at 70 and its first stroke is at 74, the next ones 12
  // apart. With no horizontal flag x is the left edge. In the tab case the second pen is 100 + 12
  // + 48 = 160, so its stroke is at 164.
  const Case cases[] = {
      {"IIIII", kTop | kHCenter, {74, 86, 98, 110, 122}},  // starts at 100 - 30
      {"II", kTop | kRight, {80, 92}},                      // starts at 100 - 24
      {"II", kTop | kLeft | kHCenter, {104, 116}},          // LEFT wins
      {"II", kTop, {104, 116}},
      {"I\rI", kTop | kLeft, {104, 116}},    // CR skipped without advance
      {"I\xE9I", kTop | kLeft, {104, 116}},  // so are bytes above 127
      {"I?I", kTop | kLeft, {104, 128}},     // '?' advances without drawing
      {"I I", kTop | kLeft, {104, 128}},
      {"I\tI", kTop | kLeft, {104, 164}},
  };
  for (const Case& k : cases) {
    Canvas c = Inked(200, 9);
    Draw(c, k.text, 100, 0, k.anchor);
    EXPECT_EQ(k.columns, InkedColumns(c)) << k.text << " " << k.anchor;
  }
}

TEST_F(RenderLineFontTest, EachLineIsCentredOnItsOwnWidth) {
  Canvas c = Inked(200, 30);
  Draw(c, "IIIII\nI", 100, 0, kTop | kHCenter);
  // Column 98 also belongs to the first line, so the second line's place could not be told from
  // the joint picture. Each copy therefore has the other line's rows painted over; the lines
  // divide at row 12.
  Canvas first = c;
  Canvas second = c;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 200; ++x) (y < 12 ? second : first).Set(x, y, render_test::kBackground);
  EXPECT_EQ((std::set<int32_t>{74, 86, 98, 110, 122}), InkedColumns(first));
  EXPECT_EQ(std::set<int32_t>{98}, InkedColumns(second));  // starts at 100 - 6
  // The second line starts 12 rows below the first and its glyph covers 9 of them.
  EXPECT_EQ((std::set<int32_t>{12, 13, 14, 15, 16, 17, 18, 19, 20}), InkedRows(second));
}

TEST_F(RenderLineFontTest, VerticalAnchors) {
  struct Case {
    int32_t anchor;
    int32_t firstRow;
  };
  // Bottom moves the glyph up by the full line height of 12, not by its 9 drawn rows, so it covers
  // rows 0 to 8. Vertical centre and baseline give the same place as top.
  const Case cases[] = {{kTop | kLeft, 12}, {kBottom | kLeft, 0}, {kVCenter | kLeft, 12}, {kBaseline | kLeft, 12}};
  for (const Case& k : cases) {
    Canvas c = Inked(12, 24);
    Draw(c, "I", 0, 12, k.anchor);
    std::set<int32_t> rows;
    for (int32_t y = k.firstRow; y <= k.firstRow + 8; ++y) rows.insert(y);
    EXPECT_EQ(rows, InkedRows(c)) << k.anchor;
  }
}

TEST_F(RenderLineFontTest, ZeroByteStopsAndCountLimits) {
  Canvas c = Inked(40, 9);
  const uint8_t text[] = {'I', 0, 'I', 'I', 0};
  // The count of 4 would reach the later letters, but the 0 at index 1 ends the text after the
  // first I.
  DrawText(c.image, c.state, text, 5, 0, 4, 0, 0, kTop | kLeft);
  EXPECT_EQ(std::set<int32_t>{4}, InkedColumns(c));

  Canvas part = Inked(40, 9);
  DrawText(part.image, part.state, Bytes("HII"), 4, 1, 1, 0, 0, kTop | kLeft);
  EXPECT_EQ(std::set<int32_t>{4}, InkedColumns(part));

  Canvas none = Inked(40, 9);
  // For drawing, a count of -1 means nothing to draw, while TextAdvance takes it as up to the 0.
  DrawText(none.image, none.state, Bytes("II"), 3, 0, -1, 0, 0, kTop | kLeft);
  DrawText(none.image, none.state, nullptr, 3, 0, 2, 0, 0, kTop | kLeft);
  // Offset 7 lies past the 3 bytes of the buffer, so no character is read.
  DrawText(none.image, none.state, Bytes("II"), 3, 7, 2, 0, 0, kTop | kLeft);
  EXPECT_TRUE(InkedColumns(none).empty());
}

// The Canvas is made without Inked, so its colour is still the one a new context starts with.
TEST_F(RenderLineFontTest, NewContextDrawsNoText) {
  Canvas c(12, 9);
  Draw(c, "8", 0, 0, kTop | kLeft);
  EXPECT_TRUE(InkedColumns(c).empty());
}

TEST_F(RenderLineFontTest, ClipCutsStrokes) {
  Canvas c = Inked(9, 9);
  // The first two numbers are the image size, then come x, y, width and height. A height of 4
  // keeps rows 0 to 3, so the upper sides lose their last pixel and the lower strokes vanish.
  SetClip(c.state, 9, 9, 0, 0, 9, 4);
  Draw(c, "0", 0, 0, kTop | kLeft);
  EXPECT_PICTURE(c, kInk, {
      "#########",
      "#.......#",
      "#.......#",
      "#.......#",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
  });
}

}  // namespace
