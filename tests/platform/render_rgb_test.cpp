// drawRGB: element conversion per target and processAlpha, the first element
// after clipping, scanlength (also negative) and the array checks.

#include "render_test_util.h"

namespace {

using namespace render;
using render_test::Canvas;
using render_test::Legend;
using render_test::RenderTest;
using render_test::WithBackground;

class RenderRgbTest : public RenderTest {};

// One pixel's worth of drawRGB: the target type, the pixel there before, the ARGB element put on
// it and the pixel expected after. The element is unsigned so that the table can state alphas from
// 0x80 up without a cast.
struct Conversion {
  int32_t targetType;
  bool processAlpha;
  uint16_t dst;
  uint32_t element;
  uint16_t expected;
};
// For 565 targets the low bits of each channel are dropped: 0x123456 gives (2, 13, 10), which
// packs to 0x11AA. For 4444 targets the top nibble of each byte is kept, so 0x12345678 gives
// 0x1357, and an element with alpha 0 is stored, not skipped.
const Conversion kConversions[] = {
    {kPixelRGB565, true, 0xFFFF, 0x80000000, 0x7BEF},  // 31 + floor(-15.5) = 15, 63 + floor(-31.5) = 31
    {kPixelRGB565, true, 0x0841, 0xFF123456, 0x11AA},  // alpha 0xFF stores exactly
    {kPixelRGB565, true, 0x0841, 0x00FFFFFF, 0x0841},  // alpha 0 keeps the pixel
    {kPixelRGB565, true, 0x0841, 0x40FF8020, 0x4121},  // (1 + 7, 2 + 7, 1 + 0)
    {kPixelRGB565, true, 0x0841, 0x80000000, 0x0020},  // (1 + floor(-0.5), 2 + floor(-1), 1 + floor(-0.5))
    {kPixelRGB565, true, 0xF81F, 0xC0FF00FF, 0xF81F},  // magenta over magenta
    {kPixelRGB565, false, 0x0841, 0x00123456, 0x11AA},  // alpha ignored
    {kPixelRGB565Keyed, false, 0x0841, 0x80FF00FF, kColorKey},
    {kPixelARGB4444, true, 0x0841, 0x80FF0000, 0x8F00},  // nibbles, never blended
    {kPixelARGB4444, false, 0x0841, 0x12345678, 0x1357},
    {kPixelARGB4444, true, 0x0841, 0x00FFFFFF, 0x0FFF},
};

TEST_F(RenderRgbTest, ConversionPerTarget) {
  for (const Conversion& k : kConversions) {
    Canvas c(1, 1, k.targetType, k.dst);
    const int32_t element = static_cast<int32_t>(k.element);
    // After the array come its length, the offset, the scanlength, and then x, y, width and
    // height.
    DrawRGB(c.image, c.state, &element, 1, 0, 1, 0, 0, 1, 1, k.processAlpha);
    EXPECT_EQ(k.expected, c.At(0, 0)) << std::hex << k.element << " over " << k.dst;
  }
}

// The same cases side by side in one long row: each lane of the wide blend
// and the tail must give the single-pixel result.
TEST_F(RenderRgbTest, RowsGiveThePerPixelResults) {
  // In groups of 4 or 8 pixels a width of 8 leaves no rest, while 19 and 37 do.
  for (int32_t width : {8, 19, 37}) {
    for (bool processAlpha : {true, false}) {
      Canvas c(width, 2);
      std::vector<int32_t> elements;
      std::vector<const Conversion*> used;
      // n goes round the table and i counts only the entries taken. Six entries fit with
      // processAlpha and two without it. The table must keep at least one for each setting, or
      // this loop would not end.
      for (int32_t i = 0, n = 0; static_cast<int32_t>(used.size()) < width; ++n) {
        const Conversion& k = kConversions[n % std::size(kConversions)];
        if (k.targetType == kPixelARGB4444 || k.processAlpha != processAlpha) continue;
        c.Set(i, 1, k.dst);
        elements.push_back(static_cast<int32_t>(k.element));
        // The pointers refer to the constant table itself, so they stay valid for the checks
        // below.
        used.push_back(&k);
        ++i;
      }
      // A scanlength of 0 is enough here because only one row is read.
      DrawRGB(c.image, c.state, elements.data(), width, 0, 0, 0, 1, width, 1, processAlpha);
      for (int32_t i = 0; i < width; ++i) {
        EXPECT_EQ(used[i]->expected, c.At(i, 1)) << width << " lane " << i << " " << std::hex << used[i]->element;
      }
      // Row 0 was never filled, so a write above the target row would show up here.
      EXPECT_EQ(std::set<int32_t>{1}, render_test::InkedRows(c));
      EXPECT_EQ("", c.Damage());
    }
  }
}

// Only the blue byte differs, in steps of 8, which makes the 565 values 1 to 6 of the legend: 0x30
// / 8 = 6 for F. kX has no letter and marks elements that must not be read.
constexpr uint32_t kA = 0xFF000008, kB = 0xFF000010, kC = 0xFF000018, kD = 0xFF000020, kE = 0xFF000028,
                   kF = 0xFF000030, kX = 0xFFFFFFFF;
const Legend kLetters = WithBackground({{'A', 0x0001}, {'B', 0x0002}, {'C', 0x0003}, {'D', 0x0004},
                                        {'E', 0x0005}, {'F', 0x0006}});

// Values such as 0xFF000008 do not fit in int32_t, and a braced list of int32_t would refuse them,
// so they are taken unsigned and cast one by one.
std::vector<int32_t> Elements(std::initializer_list<uint32_t> values) {
  std::vector<int32_t> out;
  for (uint32_t v : values) out.push_back(static_cast<int32_t>(v));
  return out;
}

// Column -1 is clipped away, so reading starts at offset 1 + 1 = 2, which is B. The next row
// starts at 2 + 4 = 6, which is E. The kX elements lie before each row's A or D.
TEST_F(RenderRgbTest, ClippedCornerPicksItsFirstElement) {
  const std::vector<int32_t> rgb = Elements({kX, kA, kB, kC, kX, kD, kE, kF});
  Canvas c(4, 3);
  DrawRGB(c.image, c.state, rgb.data(), 8, 1, 4, -1, 0, 3, 2, false);
  EXPECT_PICTURE(c, kLetters, {"BC..", "EF..", "...."});
}

// The clip starts at row 1, so the first array row is skipped and reading begins at index 3, which
// is D. The translation puts it in column 1.
TEST_F(RenderRgbTest, TranslationAndClip) {
  const std::vector<int32_t> rgb = Elements({kA, kB, kC, kD, kE, kF});
  Canvas c(4, 3);
  Translate(c.state, 1, 0);
  SetClip(c.state, 4, 3, 0, 1, 4, 2);
  DrawRGB(c.image, c.state, rgb.data(), 6, 0, 3, 0, 0, 3, 2, true);
  EXPECT_PICTURE(c, kLetters, {"....", ".DEF", "...."});
}

// The first row starts at index 3 and the second at 3 - 3 = 0, so the rows lie in the array from
// bottom to top. The offset has to leave room for them below it.
TEST_F(RenderRgbTest, NegativeScanlengthWalksUpwards) {
  const std::vector<int32_t> rgb = Elements({kD, kE, kF, kA, kB, kC});
  Canvas c(3, 2);
  DrawRGB(c.image, c.state, rgb.data(), 6, 3, -3, 0, 0, 3, 2, false);
  EXPECT_PICTURE(c, kLetters, {"ABC", "DEF"});
}

// The furthest indices needed are 5 of 5 elements, then 6 + 2 = 8 of 6; the last two calls need -1
// and -3. Each call is refused as a whole, so the rows that would fit are not drawn either.
TEST_F(RenderRgbTest, ArrayShorterThanTheRowsReadIsReported) {
  const std::vector<int32_t> rgb = Elements({kA, kB, kC, kD, kE, kF});
  Canvas c(4, 4);
  DrawRGB(c.image, c.state, rgb.data(), 5, 0, 3, 0, 0, 3, 2, false);   // last element past the end
  DrawRGB(c.image, c.state, rgb.data(), 6, 0, 6, 0, 0, 3, 2, false);   // scanlength 2w over w x h
  DrawRGB(c.image, c.state, rgb.data(), 6, -1, 3, 0, 0, 3, 1, false);  // before the start
  DrawRGB(c.image, c.state, rgb.data(), 6, 0, -3, 0, 0, 3, 2, false);  // upwards past the start
  expectedReports = {"drawRGB length", "drawRGB length", "drawRGB length", "drawRGB length"};
  EXPECT_TRUE(render_test::InkedColumns(c).empty());
}

// Two rows are asked for, but the canvas has one. The second row's indices 3 to 5 are never
// needed, so three elements are enough and nothing is reported.
TEST_F(RenderRgbTest, OnlyTheRowsThatAreDrawnMustBeInTheArray) {
  const std::vector<int32_t> rgb = Elements({kA, kB, kC});
  Canvas c(3, 1);
  DrawRGB(c.image, c.state, rgb.data(), 3, 0, 3, 0, 0, 3, 2, false);
  EXPECT_PICTURE(c, kLetters, {"ABC"});
}

// The length is 0 as well, yet the null pointer is the one thing reported.
TEST_F(RenderRgbTest, NullArrayIsReported) {
  Canvas c(2, 2);
  DrawRGB(c.image, c.state, nullptr, 0, 0, 2, 0, 0, 2, 2, true);
  expectedReports = {"drawRGB rgbData"};
}

// No width, a negative height, and a box that ends just left of column 0. All three are empty
// after clipping, so nothing is read or drawn.
TEST_F(RenderRgbTest, EmptyRectanglesDrawNothing) {
  const std::vector<int32_t> rgb = Elements({kA, kB, kC, kD});
  Canvas c(4, 4);
  DrawRGB(c.image, c.state, rgb.data(), 4, 0, 2, 0, 0, 0, 2, false);
  DrawRGB(c.image, c.state, rgb.data(), 4, 0, 2, 0, 0, 2, -1, false);
  DrawRGB(c.image, c.state, rgb.data(), 4, 0, 2, -2, 0, 2, 2, false);
  EXPECT_TRUE(render_test::InkedColumns(c).empty());
}

}  // namespace
