// drawRegion and drawImage: the eight transforms, anchors, clipping on the
// target side, the three source pixel types and the checks.

#include "render_test_util.h"

namespace {

using namespace render;
using render_test::Canvas;
using render_test::kBackground;
using render_test::Legend;
using render_test::RenderTest;
using render_test::WithBackground;

// Each source pixel has its own value, so a picture shows exactly which one was copied where.
constexpr uint16_t kA = 0x1001, kB = 0x1002, kC = 0x1003, kD = 0x1004, kE = 0x1005, kF = 0x1006, kG = 0x1007,
                   kH = 0x1008;
const Legend kLetters =
    WithBackground({{'A', kA}, {'B', kB}, {'C', kC}, {'D', kD}, {'E', kE}, {'F', kF}, {'G', kG}, {'H', kH}});

// A source image filled from rows of legend letters.
Canvas Source(const std::vector<std::string>& rows, int32_t type = kPixelRGB565,
              const Legend& legend = kLetters) {
  // The width comes from the first row, so there must be at least one row and none may be shorter
  // than the first.
  Canvas c(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), type);
  for (int32_t y = 0; y < c.height(); ++y)
    for (int32_t x = 0; x < c.width(); ++x) c.Set(x, y, legend.at(rows[y][x]));
  return c;
}

class RenderRegionTest : public RenderTest {
 protected:
  Canvas abc = Source({"ABC", "DEF"});
};

TEST_F(RenderRegionTest, EightTransforms) {
  // The array is indexed by the transform's number, so its order must follow the constants. The
  // last four swap the extents and turn the 3x2 source into a 2x3 box. In ROT90, for example, the
  // lower row D E F becomes the left column, read downwards.
  const std::vector<std::string> expected[kTransformCount] = {
      {"ABC.", "DEF.", "....", "...."},  // NONE
      {"DEF.", "ABC.", "....", "...."},  // MIRROR_ROT180
      {"CBA.", "FED.", "....", "...."},  // MIRROR
      {"FED.", "CBA.", "....", "...."},  // ROT180
      {"AD..", "BE..", "CF..", "...."},  // MIRROR_ROT270
      {"DA..", "EB..", "FC..", "...."},  // ROT90
      {"CF..", "BE..", "AD..", "...."},  // ROT270
      {"FC..", "EB..", "DA..", "...."},  // MIRROR_ROT90
  };
  for (int32_t t = 0; t < kTransformCount; ++t) {
    Canvas c(4, 4);
    // Position and size of the region are given in source pixels, before the transform; the target
    // point and the anchor follow it.
    DrawRegion(c.image, c.state, &abc.image, 0, 0, 3, 2, t, 0, 0, kTop | kLeft);
    EXPECT_PICTURE(c, kLetters, expected[t]) << "transform " << t;
  }
}

TEST_F(RenderRegionTest, AnchorsUseTheExtentsOnTheTarget) {
  struct Case {
    int32_t anchor, x, y;
    std::vector<std::string> picture;
  };
  // For bottom and right at (4, 4) the 3x2 box starts at (4 - 3, 4 - 2) = (1, 2). Centring halves
  // with the remainder dropped: x 2 gives 2 - 3 / 2 = 1. Baseline gives the same place as top.
  const Case cases[] = {
      {kTop | kLeft, 1, 1, {".....", ".ABC.", ".DEF.", ".....", "....."}},
      {kBaseline | kLeft, 1, 1, {".....", ".ABC.", ".DEF.", ".....", "....."}},
      {kBottom | kRight, 4, 4, {".....", ".....", ".ABC.", ".DEF.", "....."}},
      {kVCenter | kHCenter, 2, 2, {".....", ".ABC.", ".DEF.", ".....", "....."}},
      {kTop | kHCenter, 3, 0, {"..ABC", "..DEF", ".....", ".....", "....."}},
  };
  for (const Case& k : cases) {
    Canvas c(5, 5);
    DrawRegion(c.image, c.state, &abc.image, 0, 0, 3, 2, kTransNone, k.x, k.y, k.anchor);
    EXPECT_PICTURE(c, kLetters, k.picture) << "anchor " << k.anchor;
  }
}

// A 4x2 source turned a quarter covers a 2x4 box; HCENTER moves it left by
// half its width on the target (2 / 2), not by half of the source's 4.
TEST_F(RenderRegionTest, QuarterTurnAnchorsOnTheTurnedBox) {
  const Canvas wide = Source({"ABCD", "EFGH"});
  Canvas c(5, 4);
  DrawRegion(c.image, c.state, &wide.image, 0, 0, 4, 2, kTransRot90, 2, 0, kTop | kHCenter);
  EXPECT_PICTURE(c, kLetters, {
      ".EA..",
      ".FB..",
      ".GC..",
      ".HD..",
  });
}

// The mirrored row reads C B A, so the hidden left target column belongs to the last source
// column. Clipping on the left must shorten the source range at its end and leave its start at
// column 0; moving the start instead would lose A.
TEST_F(RenderRegionTest, MirrorClippedOnTheLeftDropsTheLastSourceColumn) {
  Canvas c(4, 2);
  SetClip(c.state, 4, 2, 1, 0, 3, 2);
  DrawRegion(c.image, c.state, &abc.image, 0, 0, 3, 2, kTransMirror, 0, 0, kTop | kLeft);
  EXPECT_PICTURE(c, kLetters, {
      ".BA.",
      ".ED.",
  });
}

// After this turn the target's columns are the source's rows: column 0 holds the first row, read
// from C up to A, and column 1 the second. Cutting off the right side therefore removes source row
// 1.
TEST_F(RenderRegionTest, TurnedRegionClippedOnTheRightKeepsItsFirstRow) {
  Canvas c(3, 3);
  SetClip(c.state, 3, 3, 0, 0, 1, 3);
  DrawRegion(c.image, c.state, &abc.image, 0, 0, 3, 2, kTransRot270, 0, 0, kTop | kLeft);
  EXPECT_PICTURE(c, kLetters, {
      "C..",
      "B..",
      "A..",
  });
}

TEST_F(RenderRegionTest, SubRegionAndTranslation) {
  const Canvas wide = Source({"ABCD", "EFGH"});
  Canvas c(4, 3);
  Translate(c.state, 1, 1);
  DrawRegion(c.image, c.state, &wide.image, 1, 0, 2, 2, kTransNone, 0, 0, kTop | kLeft);
  EXPECT_PICTURE(c, kLetters, {
      "....",
      ".BC.",
      ".FG.",
  });
}

TEST_F(RenderRegionTest, KeyedSourceLeavesTheTargetUnderTheKey) {
  const Legend legend = WithBackground({{'A', kA}, {'B', kB}, {'K', kColorKey}});
  // Long enough for the wide path and its tail.
  const Canvas keyed = Source({"AKBBKKABAKKBA"}, kPixelRGB565Keyed, legend);
  // The mirrored run reads the same 13 pixels from the far end, so the key pixels meet the wide
  // steps and the tail at other places.
  for (int32_t t : {kTransNone, kTransMirror}) {
    Canvas c(13, 1);
    DrawRegion(c.image, c.state, &keyed.image, 0, 0, 13, 1, t, 0, 0, kTop | kLeft);
    EXPECT_PICTURE(c, legend, {t == kTransNone ? "A.BB..ABA..BA" : "AB..ABA..BB.A"}) << t;
  }
  // An opaque source copies the key's value like any other.
  const Canvas opaque = Source({"AKB"}, kPixelRGB565, legend);
  Canvas c(3, 1);
  DrawImage(c.image, c.state, &opaque.image, 0, 0, kTop | kLeft);
  EXPECT_PICTURE(c, legend, {"AKB"});
}

// a = nibble x 17, S = (r4 x 2, g4 x 4, b4 x 2), D + floor((S - D) a / 256).
TEST_F(RenderRegionTest, Argb4444SourceBlends) {
  struct Case {
    uint16_t src, dst, expected;
  };
  // In the third case alpha 7 gives a = 119 and the colour nibbles A, 5, C give S = (20, 20, 24)
  // over D = (1, 2, 1). Red is 1 + floor(19 * 119 / 256) = 9, green 2 + 8 = 10 and blue 1 + 10 =
  // 11. Negative differences also round down: green in the second case is 63 - 34 = 29.
  const Case cases[] = {
      {0xFFFF, 0x0000, 0xEF7D},  // (29, 59, 29): opaque white never reaches white
      {0x8F00, 0xFFFF, 0xF3AE},  // (30, 29, 14)
      {0x7A5C, 0x0841, 0x494B},  // (9, 10, 11)
      {0x0FFF, 0x0841, 0x0841},  // alpha 0 leaves the pixel
  };
  for (const Case& k : cases) {
    Canvas src(1, 1, kPixelARGB4444, k.src);
    Canvas c(1, 1, kPixelRGB565, k.dst);
    DrawImage(c.image, c.state, &src.image, 0, 0, kTop | kLeft);
    EXPECT_EQ(k.expected, c.At(0, 0)) << std::hex << k.src << " over " << k.dst;
  }
}

// Text, lines and shapes stay invisible in a new context, but copied pixels do not depend on its
// colour.
TEST_F(RenderRegionTest, DrawingDoesNotUseTheColour) {
  Canvas c(3, 2);  // a new context: colour 0
  DrawImage(c.image, c.state, &abc.image, 0, 0, kTop | kLeft);
  EXPECT_PICTURE(c, kLetters, {"ABC", "DEF"});
}

TEST_F(RenderRegionTest, FailedChecksAreReportedAndDrawNothing) {
  // The third argument is the pixel type, and 3 is a value that the type check turns down.
  Canvas bad(3, 2, 3);
  struct Case {
    const PixelImage* src;
    int32_t xSrc, ySrc, w, h, transform;
    std::vector<std::string> reports;
  };
  // The 4x4 target holds the whole region, so no case is saved by clipping. A source x of 1 fails
  // because 1 + 3 goes past the width of 3. The last case shows that a failed check does not end
  // the checking: all three faults are reported, in this order.
  const Case cases[] = {
      {nullptr, 0, 0, 3, 2, 0, {"drawRegion pSrc"}},
      {&abc.image, 1, 0, 3, 2, 0, {"drawRegion x_src"}},
      {&abc.image, -1, 0, 2, 2, 0, {"drawRegion x_src"}},
      {&abc.image, 0, -1, 3, 2, 0, {"drawRegion y_src"}},
      {&abc.image, 0, 1, 3, 2, 0, {"drawRegion y_src"}},
      {&abc.image, 0, 0, 3, 2, 8, {"drawRegion transform"}},
      {&abc.image, 0, 0, 3, 2, -1, {"drawRegion transform"}},
      {&bad.image, 0, 0, 3, 2, 0, {"m_pixelType"}},
      {&abc.image, 1, 1, 3, 2, 9, {"drawRegion x_src", "drawRegion y_src", "drawRegion transform"}},
  };
  for (const Case& k : cases) {
    // The report list lives as long as the test, so without this each case would also see the
    // reports of the cases before it.
    reports.lines.clear();
    Canvas c(4, 4);
    DrawRegion(c.image, c.state, k.src, k.xSrc, k.ySrc, k.w, k.h, k.transform, 0, 0, kTop | kLeft);
    EXPECT_EQ(k.reports, reports.lines);
    EXPECT_TRUE(render_test::InkedColumns(c).empty());
  }
  // The reports were already compared case by case, so none may be left over when the test ends.
  reports.lines.clear();
}

TEST_F(RenderRegionTest, ChecksRunOnTheClippedRegion) {
  Canvas c(4, 4);
  // Entirely outside the clip: nothing to check, nothing reported.
  DrawRegion(c.image, c.state, nullptr, 0, 0, 3, 2, kTransNone, 10, 10, kTop | kLeft);
  // The part of the region that would read past the source is clipped away.
  SetClip(c.state, 4, 4, 0, 0, 2, 4);
  // Columns 1 to 3 are asked for and the source ends at 2. The clip leaves two target columns, so
  // only 1 and 2 are read. The same region is reported when nothing is clipped, so the order of
  // clipping and checking matters.
  DrawRegion(c.image, c.state, &abc.image, 1, 0, 3, 2, kTransNone, 0, 0, kTop | kLeft);
  EXPECT_PICTURE(c, kLetters, {"BC..", "EF..", "....", "...."});
}

// The report carries drawRegion's name although DrawImage was called.
TEST_F(RenderRegionTest, DrawImageOfNullIsReported) {
  Canvas c(2, 2);
  DrawImage(c.image, c.state, nullptr, 0, 0, kTop | kLeft);
  expectedReports = {"drawRegion pSrc"};
}

TEST_F(RenderRegionTest, InconsistentTargetViewIsReported) {
  Canvas c(4, 4);
  PixelImage broken = c.image;
  // A unitCount of 3 is too small for 4x4 pixels. Only the copied view is changed, and c keeps its
  // own for the check that nothing was drawn.
  broken.unitCount = 3;
  DrawImage(broken, c.state, &abc.image, 0, 0, kTop | kLeft);
  expectedReports = {"drawing target"};
  EXPECT_TRUE(render_test::InkedColumns(c).empty());
}

}  // namespace
