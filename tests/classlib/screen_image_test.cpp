// The screen image over external 16-bit pixels: drawing reaches the memory
// the shell owns, the pitch may be the surface's own, bad bindings draw
// nothing, and the collector finalizes the image without freeing the memory
// (under ASan a free of it would fail the run).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "classlib/javax_microedition_lcdui/screen_image.h"
#include "classlib/lcdui_test_support.h"

namespace lcdui_test {
namespace {

class ScreenImageTest : public LcduiTest {};

TEST_F(ScreenImageTest, DrawingWritesTheBoundPixels) {
  // 3 x 2 over rows of 4 units; a sentinel shows what is never touched.
  std::vector<uint16_t> surface(8, 0x0841);
  ScreenImage* screen = NewScreenImage();
  screen->bindPixels(3, 2, surface.data(), 8);
  EXPECT_TRUE(screen->isMutable());
  EXPECT_EQ(ClassIndexOf(screen), k_javax_microedition_lcdui_Image);
  EXPECT_EQ(ClassIndexOf(screen->m_pixels), k_ShortArray);
  EXPECT_EQ(screen->getWidth(), 3);
  EXPECT_EQ(screen->getHeight(), 2);
  EXPECT_EQ(screen->m_pitch, 8);
  EXPECT_EQ(screen->m_pixelType, render::kPixelRGB565);

  Graphics* g = NewGraphics(screen);
  g->setColor(0xFFFFFF);
  g->fillRect(1, 0, 10, 10);
  EXPECT_EQ(surface, (std::vector<uint16_t>{0x0841, 0xFFFF, 0xFFFF, 0x0841, 0x0841, 0xFFFF, 0xFFFF, 0x0841}));
  EXPECT_EQ(ReadRGB(screen), (std::vector<uint32_t>{0xFF080808, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF080808, 0xFFFFFFFF,
                                                    0xFFFFFFFF}));
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(ScreenImageTest, SurfacePitchWiderThanTheRow) {
  std::vector<uint16_t> surface(2 * 6, 0);
  ScreenImage* screen = NewScreenImage();
  screen->bindPixels(2, 2, surface.data(), 12);
  Graphics* g = NewGraphics(screen);
  g->setColor(0xFFFFFF);
  g->drawLine(0, 1, 5, 1);
  EXPECT_EQ(surface, (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0, 0, 0, 0}));
}

TEST_F(ScreenImageTest, BadBindingsBindAnEmptyImage) {
  std::vector<uint16_t> surface(16, 0);
  struct Case {
    int32_t w, h, pitch;
    bool nullPixels;
    const char* message;
  };
  const Case cases[] = {
      {4, 2, 6, false, "bindPixels 4x2 pitch 6"},   // pitch too short for the width
      {2, 2, 5, false, "bindPixels 2x2 pitch 5"},   // odd pitch
      {-1, 2, 8, false, "bindPixels -1x2 pitch 8"},
      {2, 2, 8, true, "bindPixels 2x2 pitch 8"},
  };
  for (const Case& c : cases) {
    ScreenImage* screen = NewScreenImage();
    screen->bindPixels(c.w, c.h, c.nullPixels ? nullptr : surface.data(), c.pitch);
    EXPECT_EQ(log.Take(), Logged({c.message})) << c.message;
    EXPECT_EQ(screen->getWidth(), 0) << c.message;
    Graphics* g = NewGraphics(screen);
    g->setColor(0xFFFFFF);
    g->fillRect(0, 0, 8, 8);
    EXPECT_EQ(log.Take(), Lines{}) << c.message;
  }
  EXPECT_EQ(surface, std::vector<uint16_t>(16, 0));
}

TEST_F(ScreenImageTest, CollectingTheImageLeavesTheSurface) {
  std::vector<uint16_t> surface(4, 0x1234);
  {
    ScreenImage* screen = NewScreenImage();
    screen->bindPixels(2, 2, surface.data(), 4);
  }
  rt->manager.gc(kGcFreeAll);  // finalizes every object, the pixel array included
  EXPECT_EQ(surface, std::vector<uint16_t>(4, 0x1234));
}

}  // namespace
}  // namespace lcdui_test
