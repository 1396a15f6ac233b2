// Lines: Cohen-Sutherland against the clip, then Bresenham from the first
// clipped point. Clipping moves end points onto the clip's last row or column
// and restarts the walk there, so a clipped line is not the unclipped line
// cut to the clip.

#include <algorithm>
#include <cstdlib>

#include "platform/render/draw_ops.h"
#include "platform/render/paint.h"
#include "platform/render/pixel_format.h"

namespace render {
namespace {

enum OutCode : int32_t { kOutAbove = 1, kOutBelow = 2, kOutRight = 4, kOutLeft = 8 };

// Each pass moves one end point onto a clip edge; a few passes settle any
// segment, so more than this means the segment cannot be accepted.
constexpr int32_t kMaxClipPasses = 16;

int32_t CodeOf(int64_t x, int64_t y, int64_t w, int64_t h) {
  int32_t code = 0;
  if (y < 0) code |= kOutAbove;
  if (y >= h) code |= kOutBelow;
  if (x >= w) code |= kOutRight;
  if (x < 0) code |= kOutLeft;
  return code;
}

// a * b / c truncated toward zero; the product of two translated coordinates
// does not fit 64 bits.
int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
  return static_cast<int64_t>(static_cast<__int128>(a) * b / c);
}

// Clips (x0, y0)-(x1, y1), given relative to the clip's corner, to w x h.
// The intersections are always taken from the current first point.
bool ClipSegment(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1, int64_t w, int64_t h) {
  int32_t c0 = CodeOf(x0, y0, w, h);
  int32_t c1 = CodeOf(x1, y1, w, h);
  for (int32_t pass = 0; pass < kMaxClipPasses; ++pass) {
    if ((c0 | c1) == 0) return true;
    if ((c0 & c1) != 0) return false;
    const bool moveFirst = c0 != 0;
    const int32_t code = moveFirst ? c0 : c1;
    int64_t x;
    int64_t y;
    if (code & kOutAbove) {
      if (y1 == y0) return false;
      x = x0 - MulDiv(x1 - x0, y0, y1 - y0);
      y = 0;
    } else if (code & kOutBelow) {
      if (y1 == y0) return false;
      x = x0 + MulDiv(x1 - x0, h - y0, y1 - y0);
      y = h - 1;
    } else if (code & kOutRight) {
      if (x1 == x0) return false;
      y = y0 + MulDiv(y1 - y0, w - x0, x1 - x0);
      x = w - 1;
    } else {
      if (x1 == x0) return false;
      y = y0 - MulDiv(y1 - y0, x0, x1 - x0);
      x = 0;
    }
    if (moveFirst) {
      x0 = x;
      y0 = y;
      c0 = CodeOf(x0, y0, w, h);
    } else {
      x1 = x;
      y1 = y;
      c1 = CodeOf(x1, y1, w, h);
    }
  }
  return false;
}

// Bresenham between two points inside the target; e + 1 pixels, a minor step
// whenever the decision is >= 0.
template <typename Plot>
void WalkLine(const PixelImage& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot plot) {
  const int32_t dx = x1 - x0;
  const int32_t dy = y1 - y0;
  const int32_t adx = std::abs(dx);
  const int32_t ady = std::abs(dy);
  const ptrdiff_t stepX = dx < 0 ? -1 : 1;
  const ptrdiff_t stepY = (dy < 0 ? -1 : 1) * PitchUnits(target);
  const bool xMajor = adx >= ady;
  const int32_t e = xMajor ? adx : ady;
  const int32_t m = xMajor ? ady : adx;
  const ptrdiff_t major = xMajor ? stepX : stepY;
  const ptrdiff_t minor = xMajor ? stepY : stepX;
  int32_t d = 2 * m - e;
  uint16_t* p = PixelAt(target, x0, y0);
  for (int32_t i = 0;; ++i) {
    plot(p);
    if (i == e) break;
    if (d >= 0) {
      p += minor;
      d += 2 * m - 2 * e;
    } else {
      d += 2 * m;
    }
    p += major;
  }
}

}  // namespace

void DrawLineAt(const PixelImage& target, const ClipBox& box, uint32_t color, int64_t x0, int64_t y0, int64_t x1,
                int64_t y1) {
  const uint32_t alpha = color >> 24;
  if (alpha == 0) return;  // a blend of weight 0 changes nothing
  x0 -= box.x1;
  y0 -= box.y1;
  x1 -= box.x1;
  y1 -= box.y1;
  if (!ClipSegment(x0, y0, x1, y1, box.x2 - box.x1, box.y2 - box.y1)) return;
  const int32_t ax = static_cast<int32_t>(x0 + box.x1);
  const int32_t ay = static_cast<int32_t>(y0 + box.y1);
  const int32_t bx = static_cast<int32_t>(x1 + box.x1);
  const int32_t by = static_cast<int32_t>(y1 + box.y1);
  if (alpha == 0xFF) {
    const uint16_t value = ToRGB565(color);
    WalkLine(target, ax, ay, bx, by, [value](uint16_t* p) { *p = value; });
  } else {
    const uint16_t c = ToRGB565(color);
    const int32_t r = c >> 11;
    const int32_t g = (c >> 5) & 0x3F;
    const int32_t b = c & 0x1F;
    const int32_t a = static_cast<int32_t>(alpha);
    WalkLine(target, ax, ay, bx, by, [=](uint16_t* p) { *p = Blend565(*p, r, g, b, a); });
  }
}

void DrawLine(const PixelImage& target, const GraphicsState& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Painter painter;
  if (!painter.Begin(target, g)) return;
  painter.Line(x1, y1, x2, y2);
}

void DrawRect(const PixelImage& target, const GraphicsState& g, int32_t x, int32_t y, int32_t w, int32_t h) {
  Painter painter;
  if (!painter.Begin(target, g)) return;
  painter.Outline(x, y, int64_t{x} + w, int64_t{y} + h);
}

}  // namespace render
