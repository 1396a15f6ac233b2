// The Graphics wrapper's own logic over the renderer: translation and clip
// state, colour, which image each context draws into and reads from, the
// array checks it hands on, the text path (low bytes, the char array's first
// 0 unit), the screen context's resets, and that a context keeps its image
// alive. The renderer's pixel rules are tested with the renderer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/lcdui_test_support.h"
#include "platform/render/pixel_format.h"

namespace lcdui_test {
namespace {

using Grid = std::vector<std::string>;

// '.' for black, '#' for white, '?' for anything else.
Grid GridOf(const Image* image) {
  Grid rows;
  for (int32_t y = 0; y < image->m_height; ++y) {
    std::string row;
    for (int32_t x = 0; x < image->m_width; ++x) {
      const uint16_t unit = UnitAt(image, x, y);
      row += unit == 0 ? '.' : unit == 0xFFFF ? '#' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

class GraphicsTest : public LcduiTest {};

TEST_F(GraphicsTest, TranslationMovesDrawingAndTheClip) {
  Image* image = Image::createImage_size(8, 5);
  Graphics* g = image->getGraphics();
  g->setColor(0xFFFFFF);
  g->translate(3, 1);
  g->translate(-1, 0);
  EXPECT_EQ(g->getTranslateX(), 2);
  EXPECT_EQ(g->getTranslateY(), 1);
  g->setClip(1, 1, 3, 2);  // absolute (3, 2) .. (6, 4)
  EXPECT_EQ(g->m_state.m_clipX1, 3);
  EXPECT_EQ(g->m_state.m_clipY1, 2);
  EXPECT_EQ(g->getClipX(), 1);
  EXPECT_EQ(g->getClipY(), 1);
  EXPECT_EQ(g->getClipWidth(), 3);
  EXPECT_EQ(g->getClipHeight(), 2);
  g->fillRect(0, 0, 100, 100);
  EXPECT_EQ(GridOf(image), (Grid{"........", "........", "...###..", "...###..", "........"}));

  // The clip is cut to the target, whatever the arguments.
  g->setClip(-50, -50, 500, 500);
  EXPECT_EQ(g->getClipX(), -2);
  EXPECT_EQ(g->getClipY(), -1);
  EXPECT_EQ(g->getClipWidth(), 8);
  EXPECT_EQ(g->getClipHeight(), 5);
  g->clipRect(0, 0, 2, 1);  // absolute (2, 1) .. (4, 2)
  EXPECT_EQ(g->getClipX(), 0);
  EXPECT_EQ(g->getClipWidth(), 2);
  EXPECT_EQ(g->getClipHeight(), 1);
  g->drawLine(-10, 0, 10, 0);
  EXPECT_EQ(GridOf(image), (Grid{"........", "..##....", "...###..", "...###..", "........"}));
}

TEST_F(GraphicsTest, ColourStartsInvisibleAndSettersAddAlpha) {
  Image* image = Image::createImage_size(3, 1);
  Graphics* g = image->getGraphics();
  // Colour 0 has alpha 0: nothing shows until a setter runs.
  g->fillRect(0, 0, 3, 1);
  g->drawLine(0, 0, 2, 0);
  g->drawString(Str(u"8"), 0, 0, render::kTop | render::kLeft);
  EXPECT_EQ(GridOf(image), (Grid{"..."}));

  g->setColor(0x123456);
  EXPECT_EQ(static_cast<uint32_t>(g->getColor()), 0xFF123456u);
  EXPECT_EQ(g->getRedComponent(), 0x12);
  EXPECT_EQ(g->getGreenComponent(), 0x34);
  EXPECT_EQ(g->getBlueComponent(), 0x56);
  g->fillRect(1, 0, 1, 1);
  EXPECT_EQ(UnitAt(image, 1, 0), 0x11AA);

  // The renderer's reports reach the log with the stack trace.
  g->setColor(256, -1, 7);
  EXPECT_EQ(log.Take(), Logged({"setColor r", "setColor g"}));
  EXPECT_EQ(static_cast<uint32_t>(g->getColor()), 0xFF00FF07u);
  EXPECT_EQ(g->getDisplayColor(0x12345678), 0x12345678);
}

TEST_F(GraphicsTest, EachContextDrawsIntoItsOwnImage) {
  Image* first = Image::createImage_size(2, 2);
  Image* second = Image::createImage_size(2, 2);
  Graphics* g1 = first->getGraphics();
  Graphics* g2 = second->getGraphics();
  g2->setColor(0xFFFFFF);
  g2->fillRect(1, 0, 1, 2);
  EXPECT_EQ(GridOf(first), (Grid{"..", ".."}));
  EXPECT_EQ(GridOf(second), (Grid{".#", ".#"}));

  // drawImage reads the source's pixels and writes the context's target.
  g1->translate(-1, 1);
  g1->drawImage(second, 0, 0, render::kTop | render::kLeft);
  EXPECT_EQ(GridOf(first), (Grid{"..", "#."}));
  g1->drawRegion(second, 1, 0, 1, 1, render::kTransNone, 2, -1, render::kTop | render::kLeft);
  EXPECT_EQ(GridOf(first), (Grid{".#", "#."}));
  EXPECT_EQ(GridOf(second), (Grid{".#", ".#"}));

  g1->drawImage(nullptr, 0, 0, 0);
  g1->drawRegion(nullptr, 0, 0, 1, 1, render::kTransNone, 1, 0, 0);
  EXPECT_EQ(log.Take(), Logged({"drawRegion pSrc", "drawRegion pSrc"}));
}

TEST_F(GraphicsTest, DrawRgbHandsTheArrayOnWithItsLength) {
  Image* image = Image::createImage_size(3, 2);
  Graphics* g = image->getGraphics();
  IntArray* rgb = IntArrayOf({0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0x00FFFFFF});
  g->translate(1, 0);
  g->drawRGB(rgb, 0, 2, 0, 0, 2, 2, true);  // the alpha-0 element leaves black
  EXPECT_EQ(GridOf(image), (Grid{".#.", ".#."}));

  g->drawRGB(nullptr, 0, 2, 0, 0, 2, 2, false);
  g->drawRGB(rgb, 1, 2, 0, 0, 2, 2, false);  // the last row would read past the end
  IntArray* empty = NewIntArray(0);
  g->drawRGB(empty, 0, 1, 0, 0, 1, 1, false);
  EXPECT_EQ(log.Take(), Logged({"drawRGB rgbData", "drawRGB length", "drawRGB length"}));
  EXPECT_EQ(GridOf(image), (Grid{".#.", ".#."}));
}

TEST_F(GraphicsTest, TextIsDrawnFromTheLowBytes) {
  // 'I' is one centre stroke: x + 4, y .. y + 8.
  const Grid iAtColumn5 = {".....#...", ".....#...", ".....#...", ".....#...", ".....#...",
                           ".....#...", ".....#...", ".....#...", ".....#..."};
  struct Case {
    const char* what;
    std::u16string text;  // drawn with drawString, or with drawChars when chars is set
    bool chars;
    int32_t offset, length;
    int32_t x, y, anchor;
  };
  const Case cases[] = {
      {"plain", u"I", false, 0, 0, 0, 0, render::kTop | render::kLeft},
      // U+0149 reaches the font as 0x49, 'I'.
      {"a unit above 0xFF draws its low byte", u"\u0149", false, 0, 0, 0, 0, render::kTop | render::kLeft},
      {"right anchor by the line's width", u"I", false, 0, 0, 12, 0, render::kTop | render::kRight},
      {"bottom anchor draws from y - 12", u"I", false, 0, 0, 0, 12, render::kBottom | render::kLeft},
      {"chars stop at the first 0 unit", std::u16string(u"I\0X", 3), true, 0, 3, 0, 0, render::kLeft},
      // The pen starts at x with the first character drawn.
      {"chars from an offset", u"XI", true, 1, 1, 0, 0, render::kLeft},
      {"chars for a length", u"IX", true, 0, 1, 0, 0, render::kLeft},
  };
  for (const Case& c : cases) {
    Image* image = Image::createImage_size(9, 9);
    Graphics* g = image->getGraphics();
    g->setColor(0xFFFFFF);
    g->translate(1, 0);
    if (c.chars) {
      CharArray* units = NewCharArray(static_cast<int32_t>(c.text.size()));
      for (size_t i = 0; i < c.text.size(); ++i) units->Set(static_cast<int32_t>(i), c.text[i]);
      g->drawChars(units, c.offset, c.length, c.x, c.y, c.anchor);
    } else {
      g->drawString(Str(c.text), c.x, c.y, c.anchor);
    }
    EXPECT_EQ(GridOf(image), iAtColumn5) << c.what;
  }
  Image* image = Image::createImage_size(9, 9);
  Graphics* g = image->getGraphics();
  g->setColor(0xFFFFFF);
  g->drawString(nullptr, 0, 0, 0);
  g->drawChars(nullptr, 0, 1, 0, 0, 0);
  EXPECT_EQ(GridOf(image), Grid(9, "........."));
}

TEST_F(GraphicsTest, ScreenContextResets) {
  Image* image = Image::createImage_size(4, 3);
  Graphics* g = image->getGraphics();
  g->translate(2, 1);
  g->setClip(0, 0, 1, 1);
  g->setColor(0x00FF00);
  g->resetForPaint();
  EXPECT_EQ(g->getTranslateX(), 0);
  EXPECT_EQ(g->getTranslateY(), 0);
  EXPECT_EQ(g->getClipX(), 0);
  EXPECT_EQ(g->getClipY(), 0);
  EXPECT_EQ(g->getClipWidth(), 4);
  EXPECT_EQ(g->getClipHeight(), 3);
  EXPECT_EQ(static_cast<uint32_t>(g->getColor()), 0xFFFFFFFFu);

  // After a paint that translated and clipped, the whole image again, in
  // target pixels: the translation does not move it.
  g->translate(1, 1);
  g->setClip(0, 0, 1, 1);
  g->clipToWholeImage();
  EXPECT_EQ(g->m_state.m_clipX1, 0);
  EXPECT_EQ(g->m_state.m_clipY1, 0);
  EXPECT_EQ(g->m_state.m_clipX2, 4);
  EXPECT_EQ(g->m_state.m_clipY2, 3);
  EXPECT_EQ(g->getTranslateX(), 1);
}

TEST_F(GraphicsTest, ContextWithoutImageDrawsNothing) {
  Graphics* g = NewGraphics(nullptr);
  EXPECT_EQ(log.Take(), Logged({"Graphics image null"}));
  ASSERT_NE(g, nullptr);
  g->setColor(0xFFFFFF);
  g->setClip(0, 0, 5, 5);
  EXPECT_EQ(g->getClipWidth(), 0);
  g->fillRect(0, 0, 5, 5);
  g->drawString(Str(u"A"), 0, 0, 0);
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(GraphicsTest, ContextKeepsItsImageAndPixelsAlive) {
  Graphics* g = Image::createImage_size(3, 2)->getGraphics();
  Collect();
  Collect();
  ASSERT_EQ(ClassIndexOf(g->m_image), k_javax_microedition_lcdui_Image);
  ASSERT_EQ(ClassIndexOf(g->m_image->m_pixels), k_ShortArray);
  g->setColor(0xFFFFFF);
  g->fillRect(0, 0, 3, 2);
  EXPECT_EQ(UnitAt(static_cast<Image*>(g->m_image), 2, 1), 0xFFFF);
  EXPECT_EQ(log.Take(), Lines{});  // the field audit found nothing unregistered
}

}  // namespace
}  // namespace lcdui_test
