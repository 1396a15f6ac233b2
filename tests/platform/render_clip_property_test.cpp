// A clipped draw equals the unclipped draw masked to the clip, for every
// operation made of spans or single pixels (not lines: a clipped line restarts
// from its clipped end points).

#include <functional>
#include <random>

#include "render_test_util.h"

namespace {

using namespace render;
using render_test::Canvas;
using render_test::RenderTest;

// The target is small, so random clips and shapes often meet its edges, and its sides differ, so
// that mixing up x and y shows.
constexpr int32_t kTrials = 400;
constexpr int32_t kWidth = 15;
constexpr int32_t kHeight = 13;

class Random {
 public:
  // The C++ standard fixes the sequence of mt19937, so a seed gives the same numbers again.
  // CheckClipProperty relies on this to repeat a draw.
  explicit Random(uint32_t seed) : m_engine(seed) {}
  // Uniform in [lo, hi].
  int32_t In(int32_t lo, int32_t hi) {
    // Needs lo <= hi. In(-4, 4) takes the remainder by 9 and shifts it to -4 to 4; with hi one
    // below lo the divisor would be 0.
    return lo + static_cast<int32_t>(m_engine() % static_cast<uint32_t>(hi - lo + 1));
  }
  uint16_t Pixel() { return static_cast<uint16_t>(m_engine()); }
  uint32_t Word() { return m_engine(); }

 private:
  std::mt19937 m_engine;
};

// Random contents make a stray write visible nearly everywhere, where a plain background would
// hide one of the same colour.
void Scribble(Canvas& c, Random& rnd) {
  for (int32_t y = 0; y < c.height(); ++y)
    for (int32_t x = 0; x < c.width(); ++x) c.Set(x, y, rnd.Pixel());
}

// Where a draw should aim so that it crosses the clip: a point of the clip,
// in the context's (translated) coordinates.
struct Focus {
  int32_t x, y;
};
using Draw = std::function<void(Random&, Canvas&, Focus)>;

// Runs `draw` once with the whole target as clip and once with a random clip
// (same translation, colour and draw arguments), and compares inside and
// outside the clip.
// `minEffective` guards the generators: at least that many trials must put
// pixels inside the clip.
void CheckClipProperty(const char* name, uint32_t seed, int32_t targetType, const Draw& draw,
                       int32_t minEffective = kTrials / 2) {
  Random rnd(seed);
  int32_t effective = 0;
  for (int32_t trial = 0; trial < kTrials; ++trial) {
    Canvas before(kWidth, kHeight, targetType);
    Scribble(before, rnd);
    Translate(before.state, rnd.In(-4, 4), rnd.In(-4, 4));
    SetColor(before.state, static_cast<int32_t>(rnd.Word()));
    // Both targets start with the same pixels, translation and colour, and the untouched original
    // stays as the reference for everything outside the clip.
    Canvas whole = before;
    Canvas clipped = before;
    // Mostly inside the target, sometimes past its edges, now and then empty.
    const int32_t clipX = rnd.In(-3, kWidth - 2);
    const int32_t clipY = rnd.In(-3, kHeight - 2);
    // One time in twenty the width is -2 to 0, an empty clip. Otherwise the right edge falls
    // between clipX + 1 and kWidth + 3, up to three pixels past the target.
    const int32_t clipW = rnd.In(0, 19) == 0 ? rnd.In(-2, 0) : rnd.In(1, kWidth + 3 - clipX);
    const int32_t clipH = rnd.In(0, 19) == 0 ? rnd.In(-2, 0) : rnd.In(1, kHeight + 3 - clipY);
    const int32_t tx = before.state.m_translateX;
    const int32_t ty = before.state.m_translateY;
    // SetClip takes translated coordinates, so the translation is subtracted first: for clipX 3
    // and a translation of 2 it gets 1, and the clip begins at target column 3.
    SetClip(clipped.state, kWidth, kHeight, clipX - tx, clipY - ty, clipW, clipH);
    const GraphicsState& g = clipped.state;
    // The max keeps the range valid for an empty clip: with both edges at 5 it asks for In(5, 5),
    // not In(5, 4). Subtracting the translation gives the coordinates that the draw calls expect.
    const Focus focus{rnd.In(g.m_clipX1, std::max(g.m_clipX1, g.m_clipX2 - 1)) - tx,
                      rnd.In(g.m_clipY1, std::max(g.m_clipY1, g.m_clipY2 - 1)) - ty};

    // Two generators with one seed hand both draws the same random arguments, so the clip is the
    // only difference between them.
    const uint32_t drawSeed = rnd.Word();
    Random forWhole(drawSeed);
    Random forClipped(drawSeed);
    draw(forWhole, whole, focus);
    draw(forClipped, clipped, focus);

    bool drewInside = false;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        // The clip's right and bottom edges are exclusive.
        const bool inside = x >= g.m_clipX1 && x < g.m_clipX2 && y >= g.m_clipY1 && y < g.m_clipY2;
        // Counts a trial only if the unclipped draw changed a pixel inside the clip. Without this,
        // draws that always missed would pass the comparison.
        drewInside |= inside && whole.At(x, y) != before.At(x, y);
        const uint16_t expected = inside ? whole.At(x, y) : before.At(x, y);
        ASSERT_EQ(expected, clipped.At(x, y)) << name << " trial " << trial << " at " << x << "," << y
                                               << (inside ? " inside" : " outside") << " clip " << g.m_clipX1
                                               << "," << g.m_clipY1 << "-" << g.m_clipX2 << "," << g.m_clipY2;
      }
    }
    ASSERT_EQ("", clipped.Damage()) << name << " trial " << trial;
    effective += drewInside ? 1 : 0;
  }
  EXPECT_GE(effective, minEffective) << name;
}

class RenderClipPropertyTest : public RenderTest {};

TEST_F(RenderClipPropertyTest, FillRect) {
  CheckClipProperty("fillRect", 1, kPixelRGB565, [](Random& rnd, Canvas& c, Focus f) {
    const int32_t left = rnd.In(0, 8), up = rnd.In(0, 8);
    // The rectangle starts up to 8 pixels left of and above the focus. With left 3 a width of 2 or
    // 3 ends just before the focus and 4 reaches it; with left 0 the width can also be 0 or -1.
    FillRect(c.image, c.state, f.x - left, f.y - up, left + rnd.In(-1, 10), up + rnd.In(-1, 10));
  });
}

TEST_F(RenderClipPropertyTest, DrawRegionEveryTransformAndSourceType) {
  CheckClipProperty("drawRegion", 2, kPixelRGB565, [](Random& rnd, Canvas& c, Focus f) {
    const int32_t type = rnd.In(0, 2);
    // The source takes each of the three pixel types, and in a keyed one about a quarter of the
    // pixels are the transparent key.
    Canvas src(rnd.In(1, 12), rnd.In(1, 10), type);
    for (int32_t y = 0; y < src.height(); ++y)
      for (int32_t x = 0; x < src.width(); ++x)
        src.Set(x, y, type == kPixelRGB565Keyed && rnd.In(0, 3) == 0 ? kColorKey : rnd.Pixel());
    const int32_t xSrc = rnd.In(0, src.width() / 2);
    const int32_t ySrc = rnd.In(0, src.height() / 2);
    // At most half of what remains is cut off, so the region is never empty and stays inside the
    // source. For width 12 and xSrc 6 it is 3 to 6 pixels wide.
    const int32_t w = src.width() - xSrc - rnd.In(0, (src.width() - xSrc) / 2);
    const int32_t h = src.height() - ySrc - rnd.In(0, (src.height() - ySrc) / 2);
    const int32_t anchors[] = {kTop | kLeft, kHCenter | kVCenter, kBottom | kRight, kBaseline | kHCenter,
                               kTop | kRight, kBottom | kLeft};
    const int32_t anchor = anchors[rnd.In(0, 5)];
    DrawRegion(c.image, c.state, &src.image, xSrc, ySrc, w, h, rnd.In(0, 7), f.x + rnd.In(-2, 2),
               f.y + rnd.In(-2, 2), anchor);
  });
}

void DrawRandomRgb(Random& rnd, Canvas& c, Focus f) {
  const int32_t left = rnd.In(0, 8), up = rnd.In(0, 8);
  const int32_t w = left + rnd.In(-1, 10);
  const int32_t h = up + rnd.In(-1, 10);
  const bool upwards = rnd.In(0, 1) == 1;
  // A negative scan reads the rows from the end of the array towards its start. Its size is never
  // below the width, so rows do not overlap.
  const int32_t scan = (upwards ? -1 : 1) * (std::max(w, 0) + rnd.In(0, 3));
  const int32_t rows = std::max(h, 1);
  // Going upwards, the first row must start far enough in for the last one to stay in the array:
  // with 4 rows and scan -6 the offset is at least 18, and the rows start at 18, 12, 6 and 0.
  const int32_t offset = (upwards ? (rows - 1) * -scan : 0) + rnd.In(0, 2);
  std::vector<int32_t> rgb(static_cast<size_t>(offset + rows * std::abs(scan) + std::max(w, 0) + 3));
  for (int32_t& e : rgb) {
    // A third of the pixels are opaque and a sixth fully transparent; the other half get a random
    // alpha.
    const uint32_t alpha = rnd.In(0, 2) == 0 ? 0xFF : rnd.In(0, 3) == 0 ? 0 : rnd.Word() >> 24;
    e = static_cast<int32_t>((alpha << 24) | (rnd.Word() & 0xFFFFFF));
  }
  DrawRGB(c.image, c.state, rgb.data(), static_cast<int32_t>(rgb.size()), offset, scan, f.x - left,
          f.y - up, w, h, rnd.In(0, 1) == 1);
}

TEST_F(RenderClipPropertyTest, DrawRgbOnRgb565) { CheckClipProperty("drawRGB 565", 3, kPixelRGB565, DrawRandomRgb); }

TEST_F(RenderClipPropertyTest, DrawRgbOnArgb4444) {
  CheckClipProperty("drawRGB 4444", 4, kPixelARGB4444, DrawRandomRgb);
}

// One corner lies up and to the left of the focus, one to the right, and one below, so the
// triangle tends to cover it.
TEST_F(RenderClipPropertyTest, FillTriangle) {
  CheckClipProperty("fillTriangle", 5, kPixelRGB565, [](Random& rnd, Canvas& c, Focus f) {
    // Corners around the focus, in any order so that every sorting path runs.
    int32_t v[3][2] = {{f.x - rnd.In(0, 10), f.y - rnd.In(0, 10)},
                       {f.x + rnd.In(0, 10), f.y - rnd.In(-2, 10)},
                       {f.x + rnd.In(-10, 10), f.y + rnd.In(1, 10)}};
    const int32_t order[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const int32_t* o = order[rnd.In(0, 5)];
    FillTriangle(c.image, c.state, v[o[0]][0], v[o[0]][1], v[o[1]][0], v[o[1]][1], v[o[2]][0], v[o[2]][1]);
  });
}

TEST_F(RenderClipPropertyTest, Arcs) {
  CheckClipProperty("arcs", 6, kPixelRGB565, [](Random& rnd, Canvas& c, Focus f) {
    const int32_t w = rnd.In(0, 16), h = rnd.In(0, 16);
    const int32_t x = f.x - w / 2 + rnd.In(-4, 4), y = f.y - h / 2 + rnd.In(-4, 4);
    // Starts at 0 or 90 degrees and sweeps 270 or 360, so at least three quarters of the ellipse
    // are drawn.
    const int32_t start = rnd.In(0, 1) * 90;
    const int32_t arc = rnd.In(3, 4) * 90;
    // One trial in three draws just the outline, which can pass by the clip, and the count
    // required below is 160 of 400 instead of the usual 200.
    if (rnd.In(0, 2) == 0) {
      DrawArc(c.image, c.state, x, y, w, h, start, arc);
    } else {
      FillArc(c.image, c.state, x, y, w, h, start, arc);
    }
  }, kTrials * 4 / 10);
}

}  // namespace
