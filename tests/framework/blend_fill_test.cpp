// The blend table and the translucent rectangle, checked as pictures: each
// golden is worked out from the rectangle, the clip and the renderer's
// blending rule (each 565 channel D + floor((S - D) x alpha / 256)).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/canvas_test_support.h"

namespace canvas_test {
namespace {

constexpr int32_t kSize = 24;

// RGB565 units the pictures hold, one character each.
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kGreen = 0x07E0;
// 0x80FF8000 over black: red 0 + floor(31 x 128 / 256) = 15, green
// floor(32 x 128 / 256) = 16, blue 0.
constexpr uint16_t kOrangeOnBlack = (15 << 11) | (16 << 5) | 0;
// Over white: red 31, green 63 + floor(-31 x 128 / 256) = 47, blue
// 31 + floor(-31 x 128 / 256) = 15.
constexpr uint16_t kOrangeOnWhite = (31 << 11) | (47 << 5) | 15;

char Glyph(uint16_t unit) {
  switch (unit) {
    case kBlack: return '.';
    case kWhite: return 'W';
    case kGreen: return 'G';
    case kOrangeOnBlack: return 'o';
    case kOrangeOnWhite: return 'O';
    default: return '?';
  }
}

class BlendFillTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    image = Image::createImage_size(kSize, kSize);
    g = NewGraphics(image);
    S().currentGraphics = g;
    g->setColor(0x000000);
    g->fillRect(0, 0, kSize, kSize);
  }
  void TearDown() override {
    S().currentGraphics = nullptr;
    CanvasTest::TearDown();
  }

  // The picture, one row per line.
  std::string Picture() {
    const ShortArray* units = static_cast<const ShortArray*>(image->m_pixels);
    std::string text;
    for (int32_t y = 0; y < kSize; ++y) {
      for (int32_t x = 0; x < kSize; ++x) text += Glyph(static_cast<uint16_t>(units->Get(x + y * image->m_pitch / 2)));
      text += '\n';
    }
    return text;
  }

  // A picture of `back` with the rectangle [x1, x2) x [y1, y2) in `fill`.
  static std::string Expected(char back, char fill, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    std::string text;
    for (int32_t y = 0; y < kSize; ++y) {
      for (int32_t x = 0; x < kSize; ++x) text += (x >= x1 && x < x2 && y >= y1 && y < y2) ? fill : back;
      text += '\n';
    }
    return text;
  }

  std::vector<int32_t> Clip() { return {g->getClipX(), g->getClipY(), g->getClipWidth(), g->getClipHeight()}; }

  Image* image = nullptr;
  Graphics* g = nullptr;
};

TEST_F(BlendFillTest, SameColourRebuildsNothingAndANewOneRefillsEverything) {
  CvLib::setBlendColour(0x11223344);
  IntArray* table = S().blendTable;
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->Length(), 256);
  table->Set(100, 7);
  CvLib::setBlendColour(0x11223344);
  EXPECT_EQ(S().blendTable, table);
  EXPECT_EQ(table->Get(100), 7) << "the same colour again rebuilt the table";
  CvLib::setBlendColour(0x55667788);
  EXPECT_EQ(S().blendTable, table);
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(table->Get(i), 0x55667788) << "entry " << i;
  EXPECT_EQ(S().blendColour, 0x55667788);
}

// The first colour builds the table even when it equals the initial 0.
TEST_F(BlendFillTest, FirstColourBuildsTheTable) {
  CvLib::setBlendColour(0);
  ASSERT_NE(S().blendTable, nullptr);
  EXPECT_EQ(S().blendTable->Get(255), 0);
}

// 20 x 20 is four blocks of 16, cut by the clip to exactly the rectangle.
TEST_F(BlendFillTest, RectangleIsCutToItsOwnSize) {
  CvLib::setBlendColour(static_cast<int32_t>(0xFF00FF00));
  CvLib::fillRectAlpha(g, 2, 3, 20, 20);
  EXPECT_EQ(Picture(), Expected('.', 'G', 2, 3, 22, 23));
  EXPECT_EQ(Clip(), (std::vector<int32_t>{0, 0, kSize, kSize}));
}

TEST_F(BlendFillTest, TranslucentColourBlendsOnceOverEachPixel) {
  g->setColor(0xFFFFFF);
  g->fillRect(0, 0, kSize, kSize / 2);
  CvLib::setBlendColour(static_cast<int32_t>(0x80FF8000));
  CvLib::fillRectAlpha(g, 4, 8, 17, 9);
  std::string want;
  for (int32_t y = 0; y < kSize; ++y) {
    for (int32_t x = 0; x < kSize; ++x) {
      const bool inside = x >= 4 && x < 21 && y >= 8 && y < 17;
      const bool white = y < kSize / 2;
      want += inside ? (white ? 'O' : 'o') : (white ? 'W' : '.');
    }
    want += '\n';
  }
  EXPECT_EQ(Picture(), want);
}

TEST_F(BlendFillTest, PreviousClipCutsTheRectangleAndComesBack) {
  g->setClip(10, 12, 30, 5);
  CvLib::setBlendColour(static_cast<int32_t>(0xFF00FF00));
  CvLib::fillRectAlpha(g, 4, 4, 16, 16);
  EXPECT_EQ(Picture(), Expected('.', 'G', 10, 12, 20, 17));
  EXPECT_EQ(Clip(), (std::vector<int32_t>{10, 12, 14, 5}));
}

TEST_F(BlendFillTest, OutsideTheClipDrawsNothing) {
  g->setClip(0, 0, 8, 8);
  CvLib::setBlendColour(static_cast<int32_t>(0xFF00FF00));
  for (const std::vector<int32_t>& r : {std::vector<int32_t>{8, 0, 10, 10}, {0, 8, 5, 5}, {2, 2, 0, 5}, {2, 2, 5, -1}}) {
    CvLib::fillRectAlpha(g, r[0], r[1], r[2], r[3]);
    EXPECT_EQ(Clip(), (std::vector<int32_t>{0, 0, 8, 8}));
  }
  EXPECT_EQ(Picture(), Expected('.', 'G', 0, 0, 0, 0));
}

// Far-off and huge rectangles visit only the blocks the clip can show.
TEST_F(BlendFillTest, HugeRectangleFillsTheClip) {
  CvLib::setBlendColour(static_cast<int32_t>(0xFF00FF00));
  CvLib::fillRectAlpha(g, -2000000000, -3, 2100000000, 2000000000);
  EXPECT_EQ(Picture(), Expected('.', 'G', 0, 0, kSize, kSize));
}

// The clip cut is that of the Graphics drawn on, whatever the frame's
// current Graphics is.
TEST_F(BlendFillTest, DrawsWithinTheRectangleOnAnotherGraphics) {
  Image* other = Image::createImage_size(kSize, kSize);
  Graphics* current = NewGraphics(other);
  current->setClip(0, 0, 1, 1);
  S().currentGraphics = current;
  CvLib::setBlendColour(static_cast<int32_t>(0xFF00FF00));
  CvLib::fillRectAlpha(g, 3, 3, 5, 6);
  EXPECT_EQ(Picture(), Expected('.', 'G', 3, 3, 8, 9));
  EXPECT_EQ(current->getClipWidth(), 1);
}

TEST_F(BlendFillTest, WithoutABlendColourNothingIsDrawn) {
  CvLib::fillRectAlpha(g, 0, 0, kSize, kSize);
  EXPECT_EQ(Picture(), Expected('.', 'G', 0, 0, 0, 0));
}

}  // namespace
}  // namespace canvas_test
