// Colour conversions, expansion tables and the transform tables.

#include <gtest/gtest.h>

#include "platform/render/pixel_format.h"

namespace {

using namespace render;

// Each entry is the value times the new maximum over the old one, with the fraction dropped: 30 *
// 255 / 31 is 246.8 and gives 246, where rounding to nearest would give 247.
TEST(RenderFormatTest, ExpansionTablesRoundDown) {
  const uint16_t five[] = {0, 8, 16, 24, 32, 41};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(five[i], kExpand5To8[i]) << i;
  EXPECT_EQ(246, kExpand5To8[30]);
  EXPECT_EQ(255, kExpand5To8[31]);

  const uint16_t six[] = {0, 4, 8};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(six[i], kExpand6To8[i]) << i;
  EXPECT_EQ(80, kExpand6To8[20]);
  EXPECT_EQ(85, kExpand6To8[21]);
  EXPECT_EQ(250, kExpand6To8[62]);
  EXPECT_EQ(255, kExpand6To8[63]);

  EXPECT_EQ(0, kExpand4To8[0]);
  EXPECT_EQ(17, kExpand4To8[1]);
  EXPECT_EQ(136, kExpand4To8[8]);
  EXPECT_EQ(255, kExpand4To8[15]);

  EXPECT_EQ(0, kExpand5To6[0]);
  EXPECT_EQ(30, kExpand5To6[15]);
  EXPECT_EQ(60, kExpand5To6[30]);
  EXPECT_EQ(63, kExpand5To6[31]);
}

TEST(RenderFormatTest, ConversionsToStoredPixels) {
  struct Case {
    uint32_t argb;
    uint16_t rgb565;
    uint16_t argb4444;
  };
  // The low bits are cut off, not rounded: 0x12, 0x34 and 0x56 become 2, 13 and 10, packed as
  // 0x11AA. RGB565 ignores alpha, so even a transparent magenta turns into the colour key.
  const Case cases[] = {
      {0xFF123456, 0x11AA, 0xF135},
      {0x00FF00FF, kColorKey, 0x0F0F},
      {0x80FF0000, 0xF800, 0x8F00},
      {0xFFFFFFFF, 0xFFFF, 0xFFFF},
      {0x12345678, 0x32AF, 0x1357},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rgb565, ToRGB565(c.argb)) << std::hex << c.argb;
    EXPECT_EQ(c.argb4444, ToARGB4444(c.argb)) << std::hex << c.argb;
  }
}

TEST(RenderFormatTest, ReadBackByPixelType) {
  struct Case {
    int32_t type;
    uint16_t pixel;
    uint32_t argb;
  };
  // The key pixel reads as opaque magenta from a plain picture and as 0 from a keyed one. A 4-bit
  // alpha of 8 widens to 0x88, and an unknown type reads as 0.
  const Case cases[] = {
      {kPixelRGB565, 0xFFFF, 0xFFFFFFFF},
      {kPixelRGB565, 0x07E0, 0xFF00FF00},
      {kPixelRGB565, 0x2104, 0xFF202020},  // tables, not bit replication (0xFF212021)
      {kPixelRGB565, kColorKey, 0xFFFF00FF},
      {kPixelRGB565Keyed, kColorKey, 0x00000000},
      {kPixelRGB565Keyed, 0x001F, 0xFF0000FF},
      {kPixelARGB4444, 0xFF00, 0xFFFF0000},
      {kPixelARGB4444, 0x8F00, 0x88FF0000},
      {3, 0x1234, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.argb, PixelToARGB(c.type, c.pixel)) << c.type << " " << std::hex << c.pixel;
  }
}

TEST(RenderFormatTest, SpriteFlagsInvertTransformFlags) {
  for (int32_t f = 0; f < kTransformCount; ++f) {
    // Getting each f back also proves that no two sprite flags share a transform.
    EXPECT_EQ(f, kTransformFlags[kSpriteFlagTransforms[f]]) << f;
  }
}

}  // namespace
