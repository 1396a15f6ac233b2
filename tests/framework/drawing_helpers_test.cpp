// The drawing helpers the game does not call: the text anchor fix, drawRGB
// cut to the screen, the add and multiply blends, the grey and alpha
// conversions, the scaled draw and the effect bits. Expected values are
// worked out from each helper's rule.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "framework/canvas_test_support.h"

namespace canvas_test {
namespace {

IntArray* Ints(std::initializer_list<uint32_t> values) {
  IntArray* a = NewIntArray(static_cast<int32_t>(values.size()));
  int32_t i = 0;
  for (uint32_t v : values) a->Set(i++, static_cast<int32_t>(v));
  return a;
}

std::vector<uint32_t> Values(IntArray* a) {
  std::vector<uint32_t> out;
  for (int32_t i = 0; i < a->Length(); ++i) out.push_back(static_cast<uint32_t>(a->Get(i)));
  return out;
}

class DrawingHelpersTest : public CanvasTest {
 protected:
  // A w x h opaque black image and its Graphics as the frame's.
  Graphics* Target(int32_t w, int32_t h) {
    image = Image::createImage_size(w, h);
    Graphics* g = NewGraphics(image);
    g->setColor(0);
    g->fillRect(0, 0, w, h);
    S().currentGraphics = g;
    return g;
  }
  std::vector<uint32_t> Pixels() {
    const int32_t n = image->getWidth() * image->getHeight();
    IntArray* argb = NewIntArray(n);
    image->getRGB(argb, 0, image->getWidth(), 0, 0, image->getWidth(), image->getHeight());
    return Values(argb);
  }
  void TearDown() override {
    S().currentGraphics = nullptr;
    S().screenGraphics = nullptr;
    CanvasTest::TearDown();
  }

  Image* image = nullptr;
};

TEST_F(DrawingHelpersTest, VerticalCentreOfTextBecomesBaseline) {
  struct Case {
    int32_t anchor, fixed;
  };
  for (const Case& c : {Case{2, 0x40}, Case{2 | 4, 0x44}, Case{2 | 8, 0x48}, Case{0x42, 0x40}, Case{16 | 4, 16 | 4},
                        Case{0x40 | 1, 0x41}, Case{0, 0}}) {
    EXPECT_EQ(CvLib::fixTextAnchor(c.anchor), c.fixed) << "anchor " << c.anchor;
  }
}

// Pure colours survive the 565 round trip exactly.
constexpr uint32_t kR = 0xFFFF0000, kG = 0xFF00FF00, kB = 0xFF0000FF, kW = 0xFFFFFFFF, kK = 0xFF000000;

TEST_F(DrawingHelpersTest, DrawRgbOnTheScreenIsCutToTheScreen) {
  Graphics* g = Target(3, 3);
  S().screenGraphics = g;
  // A 3 x 4 source whose row 0 is skipped by `row`.
  IntArray* argb = Ints({kW, kW, kW, kR, kG, kB, kB, kR, kG, kG, kB, kR});
  CvLib::drawRGBClipped(g, 2, 2, argb, 3, 0, 1, -1, -1, 3, 3, false);
  // The screen's (0, 0) is source row 2 (row 1, then the cut row), column 1;
  // only 2 x 2 is left.
  EXPECT_EQ(Pixels(), (std::vector<uint32_t>{kR, kG, kK, kB, kR, kK, kK, kK, kK}));
  // Nothing left after the cut: nothing drawn.
  CvLib::drawRGBClipped(g, 2, 2, argb, 3, 0, 0, 2, 0, 3, 3, false);
  EXPECT_EQ(Pixels(), (std::vector<uint32_t>{kR, kG, kK, kB, kR, kK, kK, kK, kK}));
}

TEST_F(DrawingHelpersTest, DrawRgbOffTheScreenIsNotCut) {
  Graphics* g = Target(3, 3);
  IntArray* argb = Ints({kR, kG, kB, kW, kR, kG, kB, kW, kR});
  CvLib::drawRGBClipped(g, 1, 1, argb, 3, 0, 0, 0, 0, 3, 3, false);
  EXPECT_EQ(Pixels(), (std::vector<uint32_t>{kR, kG, kB, kW, kR, kG, kB, kW, kR}));
}

TEST_F(DrawingHelpersTest, AddAndMultiplySaturateEachColourChannel) {
  IntArray* src = Ints({0x00F01008, 0x00010203});
  IntArray* added = Ints({0x10204080, 0x7F7F7F7F});
  IntArray* multiplied = Ints({0x10204080, 0x7F7F7F7F});
  CvLib::addBlend(src, 0, 1, 2, added, 0, 2, 2, 1);
  CvLib::multiplyBlend(src, 0, 1, 2, multiplied, 0, 2, 2, 1);
  // add: 0x20 + 0xF0 saturates, 0x40 + 0x10, 0x80 + 0x08; alpha kept.
  EXPECT_EQ(Values(added), (std::vector<uint32_t>{0x10FF5088, 0x7F808182}));
  // multiply: 0x20 + 0x20 x 0xF0 / 64 = 0x98, 0x40 + 0x40 x 16 / 64 = 0x50,
  // 0x80 + 0x80 x 8 / 64 = 0x90; 0x7F + 0x7F x 1 / 64 = 0x80, ...
  EXPECT_EQ(Values(multiplied), (std::vector<uint32_t>{0x10985090, 0x7F808284}));
}

TEST_F(DrawingHelpersTest, BlendPixelsWalksTheVisiblePartMirrored) {
  Graphics* g = Target(8, 8);
  g->setClip(0, 0, 3, 8);
  IntArray* src = Ints({1, 2, 3, 4, 5, 6, 7, 8});  // 4 x 2
  IntArray* dst = NewIntArray(8);
  S().blendDirty = 1;
  CvLib::blendPixels(src, dst, 0, 0, 4, 2, 1, true, false);
  // 3 x 2 visible, each row read from its right end.
  EXPECT_EQ(Values(dst), (std::vector<uint32_t>{4, 3, 2, 8, 7, 6, 0, 0}));
  EXPECT_EQ(S().lastBlendWidth, 3);
  EXPECT_EQ(S().lastBlendHeight, 2);
  EXPECT_EQ(S().blendDirty, 0);
  IntArray* flipped = NewIntArray(8);
  CvLib::blendPixels(src, flipped, 0, 0, 4, 2, 2, true, false);
  EXPECT_EQ(Values(flipped), (std::vector<uint32_t>{5, 6, 7, 1, 2, 3, 0, 0}));
}

TEST_F(DrawingHelpersTest, GreyTakesTheRedChannel) {
  struct Case {
    uint32_t pixel;
    int32_t alpha;
    bool keyMagenta, scaleAlpha;
    uint32_t grey;
  };
  const Case cases[] = {
      {0x80123456, -1, false, false, 0x80121212}, {0x80123456, 0x40, false, false, 0x40121212},
      {0x80123456, 0x40, false, true, 0x20121212}, {0xFFFF00FF, -1, true, false, 0},
      {0x12FF33FF, -1, true, false, 0},            {0xFFFF00FF, 0x40, true, true, 0x3FFFFFFF},
      {0xFFFE00FF, -1, true, false, 0xFFFEFEFE},
  };
  for (const Case& c : cases) {
    IntArray* px = Ints({c.pixel});
    S().blendDirty = 0;
    CvLib::toGrey(px, px, 1, c.alpha, c.keyMagenta, c.scaleAlpha);
    EXPECT_EQ(static_cast<uint32_t>(px->Get(0)), c.grey) << std::hex << c.pixel << " alpha " << c.alpha;
    EXPECT_EQ(S().blendDirty, c.alpha >= 0 ? 1 : 0);
  }
}

TEST_F(DrawingHelpersTest, SetAlphaClampsKeysAndScales) {
  IntArray* src = Ints({0x80123456, 0x12FF00FF, 0xFF00FF00});
  IntArray* dst = NewIntArray(3);
  CvLib::setAlpha(src, dst, 3, 300, false, false);
  EXPECT_EQ(Values(dst), (std::vector<uint32_t>{0xFF123456, 0xFFFF00FF, 0xFF00FF00}));
  CvLib::setAlpha(src, dst, 3, 0x80, true, false);
  EXPECT_EQ(Values(dst), (std::vector<uint32_t>{0x80123456, 0, 0x8000FF00}));
  CvLib::setAlpha(src, dst, 3, 0x80, false, true);
  EXPECT_EQ(Values(dst), (std::vector<uint32_t>{0x40123456, 0x09FF00FF, 0x7F00FF00}));
  EXPECT_EQ(S().blendDirty, 1);
}

// 2 x 2 at 100% is 3 x 3: destination column c reads source c x 2 / 3.
TEST_F(DrawingHelpersTest, ScaledDrawIsNearestNeighbourInBands) {
  Target(4, 4);
  IntArray* src = Ints({kR, kG, kB, kW});
  IntArray* buffer = NewIntArray(4);  // one row of 3 per band
  CvLib::drawScaledRGB(src, buffer, 1, 0, 2, 2, 100, -1, false, false);
  EXPECT_EQ(Pixels(), (std::vector<uint32_t>{kK, kR, kR, kG, kK, kR, kR, kG, kK, kB, kB, kW, kK, kK, kK, kK}));
  IntArray* small = NewIntArray(2);
  CvLib::drawScaledRGB(src, small, 0, 0, 2, 2, 100, -1, false, false);
  EXPECT_EQ(log.Take(), Lines{"CvLib::drawScaledRGB: a buffer of 2 holds no row of 3"});
}

TEST_F(DrawingHelpersTest, EffectBits) {
  CvLib::setPendingEffect(3);
  EXPECT_EQ(S().pendingEffects, 8);
  EXPECT_TRUE(CvLib::hasEffects());
  S().pendingEffects = 0;
  EXPECT_FALSE(CvLib::hasEffects());
  CvLib::setBlendOption(5);
  EXPECT_EQ(S().blendOptions, 0x20);
  // Bits 0-4 and 7 are cleared as soon as they are set; 0-2 also go pending.
  CvLib::setBlendOption(1);
  EXPECT_EQ(S().blendOptions, 0x20);
  EXPECT_EQ(S().pendingEffects, 2);
  CvLib::setBlendOption(6);
  EXPECT_EQ(S().blendOptions, 0x60);
  struct Case {
    int32_t type, value;
    bool result;
  };
  for (const Case& c : {Case{1, 1, false}, Case{2, 0, true}, Case{0, 0, false}, Case{0, 3, true}, Case{3, 1, true}}) {
    EXPECT_EQ(CvLib::effectTest(c.type, c.value), c.result) << c.type << ", " << c.value;
  }
}

}  // namespace
}  // namespace canvas_test
