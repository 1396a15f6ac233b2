// Arcs: whole quadrants of a midpoint ellipse, as single pixels (drawArc) or
// one-row spans from the centre column (fillArc).

#include <cstdlib>

#include "platform/render/draw_ops.h"
#include "platform/render/paint.h"
#include "platform/render/render_report.h"

namespace render {
namespace {

// Decision values grow with rx^2 ry^2; this keeps them well inside 64 bits
// and the walk (about rx + ry steps) short.
constexpr int64_t kMaxArcRadius = 16383;

enum Quadrant : int32_t { kUpperRight = 1, kUpperLeft = 2, kLowerLeft = 4, kLowerRight = 8 };

// Angles count counter-clockwise from +x; only quadrants the range covers
// entirely are drawn.
int32_t QuadrantMask(int64_t start, int64_t arc) {
  int64_t end = start + arc;
  if (end > 360) end = (end - 361) % 360 + 1;
  int32_t mask = 0;
  if (start == 0 && end >= 90) mask |= kUpperRight;
  if (start <= 90 && end >= 180) mask |= kUpperLeft;
  if (start <= 180 && end >= 270) mask |= kLowerLeft;
  if (start <= 270 && end == 360) mask |= kLowerRight;
  return mask;
}

// floor(v / 4): the decision values are quarters, rounded as v + 0.5 in 16.16
// fixed point would round them (down for negative halves too).
int64_t FloorQuarter(int64_t v) { return v >= 0 ? v / 4 : -((-v + 3) / 4); }

// Calls plot(x, y) for the points of the upper-right quadrant, from (0, ry)
// clockwise to (x, 0).
template <typename Plot>
void WalkEllipse(int64_t rx, int64_t ry, Plot plot) {
  if (ry < 0) return;
  const int64_t rx2 = rx * rx;
  const int64_t ry2 = ry * ry;
  int64_t x = 0;
  int64_t y = ry;
  int64_t px = 0;
  int64_t py = 2 * rx2 * ry;
  // The walk steps before it plots; its start point is plotted here so that
  // the ellipse has its top and bottom pixels.
  plot(x, y);
  // Region 1: p = round(ry^2 - rx^2 ry + rx^2 / 4).
  int64_t p = FloorQuarter(4 * ry2 - 4 * rx2 * ry + rx2 + 2);
  while (px < py) {
    ++x;
    px += 2 * ry2;
    if (p < 0) {
      p += ry2 + px;
    } else {
      --y;
      py -= 2 * rx2;
      p += ry2 + px - py;
    }
    plot(x, y);
  }
  // Region 2: p = round(ry^2 (x + 0.5)^2 + rx^2 (y - 1)^2 - rx^2 ry^2).
  p = FloorQuarter(ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2 + 2);
  while (y > 0) {
    --y;
    py -= 2 * rx2;
    if (p > 0) {
      p += rx2 - py;
    } else {
      ++x;
      px += 2 * ry2;
      p += rx2 - py + px;
    }
    plot(x, y);
  }
}

struct ArcShape {
  int64_t cx, cy, rx, ry;
  int32_t mask;
};

// False (reported) for arguments that have no sound arc.
bool PrepareArc(const char* startMessage, const char* sizeMessage, int32_t x, int32_t y, int32_t w, int32_t h,
                int32_t startAngle, int32_t arcAngle, ArcShape* shape) {
  if (startAngle > 360) {
    ReportRenderError(startMessage);
    return false;
  }
  shape->rx = w >> 1;
  shape->ry = h >> 1;
  if (std::abs(shape->rx) > kMaxArcRadius || std::abs(shape->ry) > kMaxArcRadius) {
    ReportRenderError(sizeMessage);
    return false;
  }
  shape->cx = int64_t{x} + shape->rx;
  shape->cy = int64_t{y} + shape->ry;
  shape->mask = QuadrantMask(startAngle, arcAngle);
  return shape->mask != 0;
}

}  // namespace

void DrawArc(const PixelImage& target, const GraphicsState& g, int32_t x, int32_t y, int32_t w, int32_t h,
             int32_t startAngle, int32_t arcAngle) {
  ArcShape s;
  if (!PrepareArc("drawArc startAngle", "drawArc size", x, y, w, h, startAngle, arcAngle, &s)) return;
  Painter pen;
  if (!pen.Begin(target, g)) return;
  WalkEllipse(s.rx, s.ry, [&](int64_t px, int64_t py) {
    if (s.mask & kUpperRight) pen.Dot(s.cx + px, s.cy - py);
    if (s.mask & kUpperLeft) pen.Dot(s.cx - px, s.cy - py);
    if (s.mask & kLowerLeft) pen.Dot(s.cx - px, s.cy + py);
    if (s.mask & kLowerRight) pen.Dot(s.cx + px, s.cy + py);
  });
}

void FillArc(const PixelImage& target, const GraphicsState& g, int32_t x, int32_t y, int32_t w, int32_t h,
             int32_t startAngle, int32_t arcAngle) {
  ArcShape s;
  if (!PrepareArc("fillArc startAngle", "fillArc size", x, y, w, h, startAngle, arcAngle, &s)) return;
  Painter pen;
  if (!pen.Begin(target, g)) return;
  WalkEllipse(s.rx, s.ry, [&](int64_t px, int64_t py) {
    if (s.mask & kUpperRight) pen.Fill(s.cx, s.cy - py, px + 1, 1);
    if (s.mask & kUpperLeft) pen.Fill(s.cx - px, s.cy - py, px + 1, 1);
    if (s.mask & kLowerLeft) pen.Fill(s.cx - px, s.cy + py, px + 1, 1);
    if (s.mask & kLowerRight) pen.Fill(s.cx, s.cy + py, px + 1, 1);
  });
}

}  // namespace render
