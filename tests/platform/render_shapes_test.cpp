// Arcs, triangles and round rectangles.

#include "render_test_util.h"

namespace {

using namespace render;
using render_test::Canvas;
using render_test::kInk;
using render_test::RenderTest;

class RenderShapesTest : public RenderTest {
 protected:
  static Canvas Inked(int32_t w, int32_t h) {
    Canvas c(w, h);
    SetColor(c.state, 0xFFFFFF);
    return c;
  }
};

// Radius 2 about (2, 2): the walk gives (0,2) (its start), (1,2), (2,1), (2,0).
TEST_F(RenderShapesTest, ArcQuadrantsByAngleRange) {
  struct Case {
    int32_t start, arc;
    std::vector<std::string> picture;
  };
  // A quadrant is drawn only if the range from start to end holds all of it. Angles run
  // anticlockwise from the right, so 0 to 90 is the upper right. In the third case the pixel (4,
  // 2) remains because it also belongs to the lower right quadrant.
  const Case cases[] = {
      {0, 360, {".###.", "#...#", "#...#", "#...#", ".###."}},
      {0, 180, {".###.", "#...#", "#...#", ".....", "....."}},
      {90, 270, {".##..", "#....", "#...#", "#...#", ".###."}},
      {0, 450, {"..##.", "....#", "....#", ".....", "....."}},  // end wraps to 90
      {45, 90, {".....", ".....", ".....", ".....", "....."}},  // no whole quadrant
      {300, 120, {".....", ".....", ".....", ".....", "....."}},  // end wraps to 60
  };
  for (const Case& k : cases) {
    Canvas c = Inked(5, 5);
    // A box of 4 by 4 spans five pixels each way, as its far edge is included.
    DrawArc(c.image, c.state, 0, 0, 4, 4, k.start, k.arc);
    EXPECT_PICTURE(c, kInk, k.picture) << k.start << " " << k.arc;
  }
}

// rx 7, ry 1: region 1 starts from round(-35.75) = -36. Truncating to -35
// would step down one column early and put (13,1) where (13,0) is.
TEST_F(RenderShapesTest, FlatEllipseRoundsTheDecisionDown) {
  Canvas c = Inked(15, 3);
  DrawArc(c.image, c.state, 0, 0, 14, 2, 0, 360);
  EXPECT_PICTURE(c, kInk, {
      ".#############.",
      "#.............#",
      ".#############.",
  });
}

// Each span starts at the centre column and goes outwards, so a single quadrant also fills the
// centre column and the centre row it shares with its neighbours.
TEST_F(RenderShapesTest, FillArcDrawsSpansFromTheCentreColumn) {
  Canvas disc = Inked(5, 5);
  FillArc(disc.image, disc.state, 0, 0, 4, 4, 0, 360);
  EXPECT_PICTURE(disc, kInk, {
      ".###.",
      "#####",
      "#####",
      "#####",
      ".###.",
  });
  Canvas quarter = Inked(5, 5);
  FillArc(quarter.image, quarter.state, 0, 0, 4, 4, 0, 90);
  EXPECT_PICTURE(quarter, kInk, {
      "..##.",
      "..###",
      "..###",
      ".....",
      ".....",
  });
}

// With a width of 0 both halves fall on column 2, and the height of 8 covers nine rows.
TEST_F(RenderShapesTest, ZeroWidthArcIsAColumn) {
  Canvas c = Inked(5, 9);
  DrawArc(c.image, c.state, 2, 0, 0, 8, 0, 360);
  EXPECT_EQ(std::set<int32_t>{2}, render_test::InkedColumns(c));
  EXPECT_EQ((std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}), render_test::InkedRows(c));
}

// The canvas has a colour, so it stays empty because of the checks and not for want of ink. The
// last call has a valid angle and fails on its width alone.
TEST_F(RenderShapesTest, ArcWithStartBeyond360IsReported) {
  Canvas c = Inked(5, 5);
  DrawArc(c.image, c.state, 0, 0, 4, 4, 361, 10);
  FillArc(c.image, c.state, 0, 0, 4, 4, 400, 10);
  DrawArc(c.image, c.state, 0, 0, 1 << 30, 4, 0, 360);
  expectedReports = {"drawArc startAngle", "fillArc startAngle", "drawArc size"};
  EXPECT_TRUE(render_test::InkedColumns(c).empty());
}

TEST_F(RenderShapesTest, NewContextDrawsNoArcOrTriangle) {
  Canvas c(5, 5);
  DrawArc(c.image, c.state, 0, 0, 4, 4, 0, 360);
  FillArc(c.image, c.state, 0, 0, 4, 4, 0, 360);
  FillTriangle(c.image, c.state, 0, 0, 4, 0, 0, 4);
  EXPECT_TRUE(render_test::InkedColumns(c).empty());
}

// The right edge is at 4 - y and is left out, so row 0 fills columns 0 to 3 and row 4, where both
// edges meet at 0, fills none.
TEST_F(RenderShapesTest, TriangleFlatTopSpansExcludeTheirRightEnd) {
  Canvas c = Inked(6, 6);
  FillTriangle(c.image, c.state, 0, 0, 4, 0, 0, 4);
  EXPECT_PICTURE(c, kInk, {
      "####..",
      "###...",
      "##....",
      "#.....",
      "......",
      "......",
  });
}

// The edges are at 2 - y / 2 and 2 + y / 2, both rounded down. Row 1 runs from 1.5 to 2.5 and so
// fills only column 1, and the tip in row 0 has no width.
TEST_F(RenderShapesTest, TriangleFlatBottom) {
  Canvas c = Inked(6, 6);
  FillTriangle(c.image, c.state, 2, 0, 0, 4, 4, 4);
  EXPECT_PICTURE(c, kInk, {
      "......",
      ".#....",
      ".##...",
      "###...",
      "####..",
      "......",
  });
}

// y = 4, 6, 0: the second sorting pass is needed to put (4,0) on top.
TEST_F(RenderShapesTest, TriangleVerticesOutOfOrder) {
  // A single pass of swaps between neighbours gives 4, 0, 6, still with the wrong vertex on top.
  // Once sorted, the edge from (4, 0) to (8, 6) is the long one: in row 4 it is at 6.67, so
  // columns 0 to 5 are filled.
  Canvas c = Inked(9, 7);
  FillTriangle(c.image, c.state, 0, 4, 8, 6, 4, 0);
  EXPECT_PICTURE(c, kInk, {
      ".........",
      "...#.....",
      "..###....",
      ".####....",
      "######...",
      "....###..",
      ".........",
  });
}

// Three points in one row fill from the smallest to the largest x, without the last column. In one
// column the two edges coincide, so every span is empty.
TEST_F(RenderShapesTest, DegenerateTriangles) {
  Canvas level = Inked(6, 4);
  FillTriangle(level.image, level.state, 0, 2, 5, 2, 3, 2);
  EXPECT_PICTURE(level, kInk, {
      "......",
      "......",
      "#####.",
      "......",
  });
  Canvas upright = Inked(3, 5);
  FillTriangle(upright.image, upright.state, 1, 0, 1, 2, 1, 4);
  EXPECT_TRUE(render_test::InkedColumns(upright).empty());
}

TEST_F(RenderShapesTest, TallTriangleOnlyWalksVisibleRows) {
  Canvas c = Inked(4, 4);
  // Visible row 0 is row 1000000000 of the triangle, so walking down from its tip would take a
  // billion steps before anything shows.
  Translate(c.state, 0, -1000000000);
  FillTriangle(c.image, c.state, 0, 0, 4, 0, 0, 2000000000);
  // A billion rows down, the right edge's slope (-1024 / 2e9) has truncated
  // to 0, so every visible row still spans columns 0..3.
  EXPECT_PICTURE(c, kInk, {
      "####",
      "####",
      "####",
      "####",
  });
}

// A size of 7 covers exactly 7 by 7 pixels here, where DrawRect would cover 8 by 8. The last
// argument has no effect on the shape: 99 here and 0 in the filled test give the same contour.
TEST_F(RenderShapesTest, RoundRectOutline) {
  Canvas c = Inked(8, 8);
  DrawRoundRect(c.image, c.state, 0, 0, 7, 7, 6, 99);
  EXPECT_PICTURE(c, kInk, {
      ".#####..",
      "#.....#.",
      "#.....#.",
      "#.....#.",
      "#.....#.",
      "#.....#.",
      ".#####..",
      "........",
  });
}

TEST_F(RenderShapesTest, RoundRectFill) {
  Canvas c = Inked(8, 8);
  FillRoundRect(c.image, c.state, 0, 0, 7, 7, 6, 0);
  EXPECT_PICTURE(c, kInk, {
      ".#####..",
      "#######.",
      "#######.",
      "#######.",
      "#######.",
      "#######.",
      ".#####..",
      "........",
  });
}

// An arc width of 2 is too small to take off a corner pixel. The box is 3 by 2, so its outline
// already covers all of it.
TEST_F(RenderShapesTest, RoundRectWithoutCornersIsTheBox) {
  Canvas c = Inked(5, 4);
  DrawRoundRect(c.image, c.state, 1, 1, 3, 2, 2, 0);
  EXPECT_PICTURE(c, kInk, {
      ".....",
      ".###.",
      ".###.",
      ".....",
  });
}

// Each report names the function that was called, so both calls are told apart although they fail
// on the same argument.
TEST_F(RenderShapesTest, HugeRoundRectRadiusIsReported) {
  Canvas c = Inked(4, 4);
  DrawRoundRect(c.image, c.state, 0, 0, 4, 4, 1 << 30, 0);
  FillRoundRect(c.image, c.state, 0, 0, 4, 4, 1 << 30, 0);
  expectedReports = {"drawRoundRect arcWidth", "fillRoundRect arcWidth"};
  EXPECT_TRUE(render_test::InkedColumns(c).empty());
}

}  // namespace
