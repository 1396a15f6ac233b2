// Colour, clip and translation state of a graphics context.

#include "render_test_util.h"

namespace {

using namespace render;
using render_test::Canvas;
using render_test::RenderTest;

// Every test here also inherits the fixture's teardown check that the renderer's reports equal
// expectedReports, so an unannounced report fails a test whose own expectations hold.
class RenderStateTest : public RenderTest {};

TEST_F(RenderStateTest, NewContextHasColourZeroWholeClipNoTranslation) {
  const GraphicsState g = MakeGraphicsState(320, 320);
  EXPECT_EQ(0u, GetColor(g));
  EXPECT_EQ(0, GetClipX(g));
  EXPECT_EQ(0, GetClipY(g));
  EXPECT_EQ(320, GetClipWidth(g));
  EXPECT_EQ(320, GetClipHeight(g));
  EXPECT_EQ(0, GetTranslateX(g));
  EXPECT_EQ(0, GetTranslateY(g));
}

TEST_F(RenderStateTest, SetColorStoresOpaqueAlpha) {
  GraphicsState g = MakeGraphicsState(8, 8);
  SetColor(g, 0x123456);
  EXPECT_EQ(0xFF123456u, GetColor(g));
  EXPECT_EQ(0x12, GetRedComponent(g));
  EXPECT_EQ(0x34, GetGreenComponent(g));
  EXPECT_EQ(0x56, GetBlueComponent(g));
  // The top byte of the argument is replaced, not kept: 0x80 goes in and 0xFF comes out.
  SetColor(g, static_cast<int32_t>(0x80ABCDEF));
  EXPECT_EQ(0xFFABCDEFu, GetColor(g));
  EXPECT_EQ(0x12345678, GetDisplayColor(0x12345678));
}

TEST_F(RenderStateTest, SetColorComponents) {
  GraphicsState g = MakeGraphicsState(8, 8);
  SetColor(g, 10, 20, 30);
  EXPECT_EQ(0xFF0A141Eu, GetColor(g));
}

TEST_F(RenderStateTest, SetColorComponentsOutOfRangeAreReportedAndCut) {
  GraphicsState g = MakeGraphicsState(8, 8);
  // The low bytes survive: 256 is 0x100 and leaves 00, -1 leaves FF, 300 is 0x12C and leaves 2C.
  SetColor(g, 256, -1, 300);
  // Compared as a vector at teardown, so the order r, g, b counts too.
  expectedReports = {"setColor r", "setColor g", "setColor b"};
  // Each component stays in its own byte.
  EXPECT_EQ(0xFF00FF2Cu, GetColor(g));
}

TEST_F(RenderStateTest, SetClipIsCutToTheTarget) {
  GraphicsState g = MakeGraphicsState(320, 320);
  // The right edge is -5 + 20 = 15, and cutting the left edge to 0 leaves a width of 15, not 20.
  SetClip(g, 320, 320, -5, -5, 20, 20);
  EXPECT_EQ(0, GetClipX(g));
  EXPECT_EQ(0, GetClipY(g));
  EXPECT_EQ(15, GetClipWidth(g));
  EXPECT_EQ(15, GetClipHeight(g));
  SetClip(g, 320, 320, 300, 310, 50, 50);
  EXPECT_EQ(300, GetClipX(g));
  EXPECT_EQ(20, GetClipWidth(g));
  EXPECT_EQ(10, GetClipHeight(g));
}

TEST_F(RenderStateTest, SetClipUnderTranslationIsStoredShifted) {
  GraphicsState g = MakeGraphicsState(320, 320);
  Translate(g, 10, 0);
  // Stored edges are in target coordinates, 0 + 10 and 20 + 10; GetClipX takes the translation off
  // again.
  SetClip(g, 320, 320, 0, 0, 20, 20);
  EXPECT_EQ(10, g.m_clipX1);
  EXPECT_EQ(30, g.m_clipX2);
  EXPECT_EQ(0, GetClipX(g));
  EXPECT_EQ(20, GetClipWidth(g));
}

TEST_F(RenderStateTest, ClipEntirelyOffTheRightIsEmptyAndDrawsNothing) {
  Canvas c(16, 4);
  SetClip(c.state, 16, 4, 20, 0, 5, 5);
  // An empty clip can have a negative width, here 16 - 20, so code that reads it must not test for
  // zero alone.
  EXPECT_EQ(-4, GetClipWidth(c.state));
  SetColor(c.state, 0xFFFFFF);
  FillRect(c.image, c.state, 0, 0, 16, 4);
  DrawLine(c.image, c.state, 0, 0, 15, 3);
  EXPECT_TRUE(render_test::InkedColumns(c).empty());
}

TEST_F(RenderStateTest, ClipRectIntersects) {
  GraphicsState g = MakeGraphicsState(16, 16);
  SetClip(g, 16, 16, 2, 2, 10, 10);
  // Columns 2..12 meet 5..25 in 5..12, and rows 2..12 meet 0..4 in 2..4.
  ClipRect(g, 16, 16, 5, 0, 20, 4);
  EXPECT_EQ(5, GetClipX(g));
  EXPECT_EQ(2, GetClipY(g));
  EXPECT_EQ(7, GetClipWidth(g));
  EXPECT_EQ(2, GetClipHeight(g));
  // A larger rectangle cannot widen the clip again.
  ClipRect(g, 16, 16, -10, -10, 100, 100);
  EXPECT_EQ(7, GetClipWidth(g));
}

TEST_F(RenderStateTest, TranslateAccumulates) {
  GraphicsState g = MakeGraphicsState(16, 16);
  Translate(g, 3, -2);
  Translate(g, 4, 5);
  EXPECT_EQ(7, GetTranslateX(g));
  EXPECT_EQ(3, GetTranslateY(g));
  // The clip stays at the target's origin, which in translated coordinates is 0 - 7.
  EXPECT_EQ(-7, GetClipX(g));
  EXPECT_EQ(-3, GetClipY(g));
}

}  // namespace
