// fillRect: clipping, translation, the solid fill and the translucent blend.

#include "render_test_util.h"

namespace {

using namespace render;
using render_test::Canvas;
using render_test::kBackground;
using render_test::kInk;
using render_test::RenderTest;

class RenderFillTest : public RenderTest {
 protected:
  Canvas c{7, 5};
  void SetUp() override { SetColor(c.state, 0xFFFFFF); }
};

TEST_F(RenderFillTest, FillsTheRectangle) {
  FillRect(c.image, c.state, 1, 1, 3, 2);
  EXPECT_PICTURE(c, kInk, {
      ".......",
      ".###...",
      ".###...",
      ".......",
      ".......",
  });
}

TEST_F(RenderFillTest, TranslationActsBeforeTheClip) {
  Translate(c.state, 2, 1);
  SetClip(c.state, 7, 5, 0, 0, 3, 3);
  FillRect(c.image, c.state, -1, -1, 10, 10);
  EXPECT_PICTURE(c, kInk, {
      ".......",
      "..###..",
      "..###..",
      "..###..",
      ".......",
  });
}

TEST_F(RenderFillTest, RectanglesOutsideOrEmptyDrawNothing) {
  const int32_t rects[][4] = {
      {0, 0, 0, 10},    // no width
      {-10, 0, 10, 5},  // ends where the clip starts
      {0, 0, 3, -2},    // negative height
      {7, 0, 3, 3},     // right of the target
      {2, 5, 3, 3},     // below the target
  };
  for (const auto& r : rects) FillRect(c.image, c.state, r[0], r[1], r[2], r[3]);
  EXPECT_TRUE(render_test::InkedColumns(c).empty()) << render_test::Picture(c, kInk);
}

TEST_F(RenderFillTest, NewContextDrawsNothing) {
  Canvas fresh(4, 4);
  FillRect(fresh.image, fresh.state, 0, 0, 4, 4);
  EXPECT_TRUE(render_test::InkedColumns(fresh).empty());
}

TEST_F(RenderFillTest, ColourIsStoredAsRgb565) {
  SetColor(c.state, 0x123456);
  FillRect(c.image, c.state, 0, 0, 1, 1);
  EXPECT_EQ(0x11AA, c.At(0, 0));
  EXPECT_EQ(kBackground, c.At(1, 0));
}

// Runs long enough for the wide stores, with and without row padding.
TEST_F(RenderFillTest, WideFillsCoverExactlyTheRectangle) {
  for (int32_t width : {16, 13, 40, 41}) {
    Canvas wide(width, 3);
    SetColor(wide.state, 0xFFFFFF);
    FillRect(wide.image, wide.state, 0, 0, width, 3);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < width; ++x) ASSERT_EQ(0xFFFF, wide.At(x, y)) << width << " " << x << "," << y;
    EXPECT_EQ("", wide.Damage()) << width;

    Canvas inner(width, 3);
    SetColor(inner.state, 0xFFFFFF);
    FillRect(inner.image, inner.state, 1, 1, width - 2, 1);
    EXPECT_EQ(std::set<int32_t>{1}, render_test::InkedRows(inner));
    EXPECT_EQ(kBackground, inner.At(0, 1));
    EXPECT_EQ(kBackground, inner.At(width - 1, 1));
    EXPECT_EQ(0xFFFF, inner.At(width - 2, 1));
  }
}

// A translucent colour (only a new context's 0 can be one) blends:
// red = floor(D (256 - a) / 256) + floor(R8 a / 2048), green with / 1024.
TEST_F(RenderFillTest, TranslucentColourBlendsByItsOwnRule) {
  struct Case {
    uint16_t dst;
    uint32_t color;
    uint16_t expected;
  };
  const Case cases[] = {
      {0xFFFF, 0x80FFFFFF, 0xF7DE},  // red 15 + 15, green 31 + 31, blue 15 + 15
      {0x0000, 0x80FFFFFF, 0x7BEF},
      {0x0841, 0x80FFFFFF, 0x7C0F},  // green 1 + 31
      {0x0841, 0x00FFFFFF, 0x0841},  // alpha 0 leaves the pixel
  };
  for (const Case& k : cases) {
    Canvas one(1, 1, kPixelRGB565, k.dst);
    one.state.m_color = k.color;
    FillRect(one.image, one.state, 0, 0, 1, 1);
    EXPECT_EQ(k.expected, one.At(0, 0)) << std::hex << k.dst << " " << k.color;
  }
}

}  // namespace
