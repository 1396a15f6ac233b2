// Round rectangles: straight edges plus corners from a midpoint circle whose
// radius comes from arcWidth alone.

#include <algorithm>

#include "platform/render/draw_ops.h"
#include "platform/render/paint.h"
#include "platform/render/render_report.h"

namespace render {
namespace {

// The corner walk takes about r steps of eight writes each; beyond this
// radius a call would stall the frame for nothing a target can show.
constexpr int64_t kMaxCornerRadius = 16384;

// Midpoint circle of radius r: i counts steps across, k the steps down.
struct CornerWalk {
  explicit CornerWalk(int64_t radius) : r(radius), p(1 - radius), u(5 - 2 * radius) {}

  bool Done() const { return i >= r - k; }
  // One step; `afterDown` runs right after k is updated.
  template <typename Fn>
  void Step(Fn afterDown) {
    const bool down = p >= 0;
    if (down) ++k;
    afterDown();
    if (down) {
      p += u;
      u += 4;
    } else {
      p += 2 * i + 3;
      u += 2;
    }
    ++i;
  }

  int64_t r;
  int64_t i = 0;
  int64_t k = 0;
  int64_t p;
  int64_t u;
};

bool CornerRadius(int32_t arcWidth, const char* message, int64_t* r) {
  *r = std::max<int64_t>(int64_t{arcWidth} - 2, 0) / 2;
  if (*r > kMaxCornerRadius) {
    ReportRenderError(message);
    return false;
  }
  return true;
}

// The outermost columns and rows of a w by h rectangle at (x, y).
struct Edges {
  int64_t left, top, right, bottom;
};
Edges EdgesOf(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int64_t left = x;
  const int64_t top = y;
  return {left, top, left + w - 1, top + h - 1};
}

}  // namespace

void DrawRoundRect(const PixelImage& target, const GraphicsState& g, int32_t x, int32_t y, int32_t w, int32_t h,
                   int32_t arcWidth, int32_t /*arcHeight*/) {
  Painter pen;
  int64_t r;
  if (!CornerRadius(arcWidth, "drawRoundRect arcWidth", &r) || !pen.Begin(target, g)) return;
  const auto [left, top, right, bottom] = EdgesOf(x, y, w, h);
  const int64_t ends[8][2] = {{left + r, top},        {right - r, top},  {left + r, bottom}, {right - r, bottom},
                              {left, top + r},        {left, bottom - r}, {right, top + r},  {right, bottom - r}};
  pen.Line(left + r, top, right - r, top);
  pen.Line(left + r, bottom, right - r, bottom);
  pen.Line(left, top + r, left, bottom - r);
  pen.Line(right, top + r, right, bottom - r);
  for (const auto& end : ends) pen.Dot(end[0], end[1]);

  // Corner centres: upper left, upper right, lower left, lower right.
  const int64_t cxLeft = left + r;
  const int64_t cxRight = right - r;
  const int64_t cyTop = top + r;
  const int64_t cyBottom = bottom - r;
  CornerWalk walk(r);
  while (!walk.Done()) {
    walk.Step([&] {
      const int64_t px = walk.i + 1;
      const int64_t py = walk.r - walk.k;
      pen.Dot(cxLeft - px, cyTop - py);
      pen.Dot(cxLeft - py, cyTop - px);
      pen.Dot(cxRight + px, cyTop - py);
      pen.Dot(cxRight + py, cyTop - px);
      pen.Dot(cxLeft - px, cyBottom + py);
      pen.Dot(cxLeft - py, cyBottom + px);
      pen.Dot(cxRight + px, cyBottom + py);
      pen.Dot(cxRight + py, cyBottom + px);
    });
  }
}

void FillRoundRect(const PixelImage& target, const GraphicsState& g, int32_t x, int32_t y, int32_t w, int32_t h,
                   int32_t arcWidth, int32_t /*arcHeight*/) {
  Painter pen;
  int64_t r;
  if (!CornerRadius(arcWidth, "fillRoundRect arcWidth", &r) || !pen.Begin(target, g)) return;
  const auto [left, top, right, bottom] = EdgesOf(x, y, w, h);
  CornerWalk walk(r);
  for (;;) {
    pen.Outline(left + r - walk.i, top + walk.k, right - r + walk.i, bottom - walk.k);
    pen.Outline(left + walk.k, top + r - walk.i, right - walk.k, bottom - r + walk.i);
    if (walk.Done()) {
      pen.Fill(left + r, top + r, int64_t{w} - 2 * r, int64_t{h} - 2 * r);
      return;
    }
    walk.Step([] {});
  }
}

}  // namespace render
