// drawLine and drawRect: Bresenham from the first point, Cohen-Sutherland
// clipping with its restart on the clip's last row or column.

#include <climits>

#include "render_test_util.h"

namespace {

using namespace render;
using render_test::Canvas;
using render_test::kInk;
using render_test::RenderTest;

class RenderLineTest : public RenderTest {
 protected:
  static Canvas Inked(int32_t w, int32_t h) {
    Canvas c(w, h);
    SetColor(c.state, 0xFFFFFF);
    return c;
  }
};

// The exact height is 1/3 at x 1 and 2/3 at x 2, so the row changes between those two columns.
TEST_F(RenderLineTest, ShallowLineStepsOnTies) {
  Canvas c = Inked(5, 3);
  DrawLine(c.image, c.state, 0, 0, 3, 1);
  EXPECT_PICTURE(c, kInk, {
      "##...",
      "..##.",
      ".....",
  });
}

TEST_F(RenderLineTest, SinglePoint) {
  Canvas c = Inked(7, 7);
  DrawLine(c.image, c.state, 5, 5, 5, 5);
  EXPECT_EQ(std::set<int32_t>{5}, render_test::InkedColumns(c));
  EXPECT_EQ(std::set<int32_t>{5}, render_test::InkedRows(c));
}

// Height is x / 4, which is exactly one half at x 2. The tie goes towards the end point: row 1
// when drawn from the left, row 0 when drawn from the right. Swapping end points is therefore not
// a neutral change.
TEST_F(RenderLineTest, DirectionChangesThePixels) {
  Canvas forward = Inked(5, 2);
  DrawLine(forward.image, forward.state, 0, 0, 4, 1);
  EXPECT_PICTURE(forward, kInk, {
      "##...",
      "..###",
  });
  Canvas backward = Inked(5, 2);
  DrawLine(backward.image, backward.state, 4, 1, 0, 0);
  EXPECT_PICTURE(backward, kInk, {
      "###..",
      "...##",
  });
}

// Every target is two steps away on one axis and one on the other, so the first step from (2, 2)
// is a tie in each octant. The pixel there always moves towards the target: for (4, 3) it is (3,
// 3), for (0, 1) it is (1, 1).
TEST_F(RenderLineTest, EveryOctantFromTheCentre) {
  struct Case {
    int32_t x2, y2;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {4, 3, {".....", ".....", "..#..", "...##", "....."}},
      {3, 4, {".....", ".....", "..#..", "...#.", "...#."}},
      {1, 4, {".....", ".....", "..#..", ".#...", ".#..."}},
      {0, 3, {".....", ".....", "..#..", "##...", "....."}},
      {0, 1, {".....", "##...", "..#..", ".....", "....."}},
      {1, 0, {".#...", ".#...", "..#..", ".....", "....."}},
      {3, 0, {"...#.", "...#.", "..#..", ".....", "....."}},
      {4, 1, {".....", "...##", "..#..", ".....", "....."}},
  };
  for (const Case& k : cases) {
    Canvas c = Inked(5, 5);
    DrawLine(c.image, c.state, 2, 2, k.x2, k.y2);
    EXPECT_PICTURE(c, kInk, k.picture) << "to " << k.x2 << "," << k.y2;
  }
}

// With the usual decision value 2 dy - dx the walk starts at 6 - 4 = 2 and goes on with 0, -2 and
// 4. The 0 still steps down; only the -2 keeps its row, which gives the pair in row 2.
TEST_F(RenderLineTest, DecisionSequenceOverSeveralSteps) {
  Canvas c = Inked(5, 4);
  DrawLine(c.image, c.state, 0, 0, 4, 3);
  EXPECT_PICTURE(c, kInk, {
      "#....",
      ".#...",
      "..##.",
      "....#",
  });
}

TEST_F(RenderLineTest, ClippedLineRestartsFromTheClippedEnds) {
  Canvas c = Inked(6, 6);
  // The clip covers columns and rows 0 to 3. The line enters at (0, 0) and leaves at (3, 2), from
  // exact heights of about 0.86 and 2.14, and the decision starts afresh as 2 * 2 - 3 = 1 for
  // those ends.
  SetClip(c.state, 6, 6, 0, 0, 4, 4);
  DrawLine(c.image, c.state, -2, 0, 5, 3);
  // The unclipped line would show (0,1), (1,1), (2,2), (3,2) here.
  EXPECT_PICTURE(c, kInk, {
      "#.....",
      ".##...",
      "...#..",
      "......",
      "......",
      "......",
  });
}

TEST_F(RenderLineTest, LineThroughClipCornersMovesOntoTheLastRow) {
  Canvas c = Inked(7, 7);
  // The clip spans 1 to 4 both ways. The drawn pixels run from (1, 4) to (4, 1), with x + y = 5
  // where the full line has 6: clipping moves the ends and so shifts the whole diagonal.
  SetClip(c.state, 7, 7, 1, 1, 4, 4);
  DrawLine(c.image, c.state, 0, 6, 6, 0);
  // Unclipped, the diagonal crosses the clip at (2,4), (3,3), (4,2).
  EXPECT_PICTURE(c, kInk, {
      ".......",
      "....#..",
      "...#...",
      "..#....",
      ".#.....",
      ".......",
      ".......",
  });
}

TEST_F(RenderLineTest, FarEndPointsDoNotOverflow) {
  Canvas c = Inked(8, 6);
  // Across the visible columns the height is about 2.5, and both clipped ends come out in row 2.
  DrawLine(c.image, c.state, -100000, 0, 100000, 5);
  Canvas wide = Inked(8, 6);
  // INT_MAX + 1000 does not fit in 32 bits, so the translated end point cannot be formed in an
  // int32_t without wrapping.
  Translate(wide.state, 1000, 0);
  DrawLine(wide.image, wide.state, INT_MIN + 1, 0, INT_MAX, 5);
  for (const Canvas* k : {&c, &wide}) {
    EXPECT_PICTURE(*k, kInk, {
        "........",
        "........",
        "########",
        "........",
        "........",
        "........",
    });
  }
}

TEST_F(RenderLineTest, TranslatedLine) {
  Canvas c = Inked(5, 3);
  Translate(c.state, 1, 1);
  DrawLine(c.image, c.state, 0, 0, 2, 0);
  EXPECT_PICTURE(c, kInk, {
      ".....",
      ".###.",
      ".....",
  });
}

TEST_F(RenderLineTest, NewContextDrawsNoLine) {
  Canvas c(5, 5);
  DrawLine(c.image, c.state, 0, 0, 4, 4);
  DrawRect(c.image, c.state, 0, 0, 2, 2);
  EXPECT_TRUE(render_test::InkedColumns(c).empty());
}

// A width and height of 2 draw 3 by 3 pixels, since the far edges lie at x + w and y + h. By the
// same rule a size of 0 gives a single point.
TEST_F(RenderLineTest, RectOutlineCoversOneMoreThanItsSize) {
  Canvas c = Inked(5, 5);
  DrawRect(c.image, c.state, 0, 0, 2, 2);
  EXPECT_PICTURE(c, kInk, {
      "###..",
      "#.#..",
      "###..",
      ".....",
      ".....",
  });
  Canvas dot = Inked(3, 3);
  DrawRect(dot.image, dot.state, 1, 1, 0, 0);
  EXPECT_PICTURE(dot, kInk, {
      "...",
      ".#.",
      "...",
  });
}

// A translucent colour blends each pixel as D + floor((C - D) a / 256).
TEST_F(RenderLineTest, TranslucentColourBlendsEachPixel) {
  Canvas c(2, 1, kPixelRGB565, 0xFFFF);
  // The colour is written straight into the state because its top byte, 0x80, is the alpha that
  // the blend needs.
  c.state.m_color = 0x80000000;
  DrawLine(c.image, c.state, 0, 0, 0, 0);
  EXPECT_EQ(0x7BEF, c.At(0, 0));  // 31 + floor(-31 / 2) = 15, 63 + floor(-63 / 2) = 31
  EXPECT_EQ(0xFFFF, c.At(1, 0));
}

}  // namespace
