// Filled triangles: spans between two 8.8 fixed-point edges, one row at a
// time from the top vertex down; each span excludes its right end pixel.

#include <algorithm>
#include <utility>

#include "platform/render/draw_ops.h"
#include "platform/render/paint.h"

namespace render {
namespace {

struct Vertex {
  int64_t x, y;
};

// (dx << 8) / dy truncated toward zero; 0 for a level edge.
int64_t EdgeSlope(const Vertex& from, const Vertex& to) {
  if (from.y == to.y) return 0;
  return (to.x - from.x) * 256 / (to.y - from.y);
}

// Rows [begin, end) with the edges at *left and *right on the first row;
// leaves the edges where they stand on row `end`. Rows outside the clip are
// stepped over in one go: the edges only ever advance by whole slopes.
void FillRows(const Painter& pen, int64_t begin, int64_t end, int64_t* left, int64_t* right, int64_t leftStep,
              int64_t rightStep) {
  if (end <= begin) return;
  const int64_t first = std::max(begin, pen.FirstVisibleRow());
  const int64_t last = std::min(end, pen.EndVisibleRow());
  if (first < last) {
    int64_t l = *left + (first - begin) * leftStep;
    int64_t r = *right + (first - begin) * rightStep;
    for (int64_t y = first; y < last; ++y) {
      pen.Fill(l >> 8, y, (r >> 8) - (l >> 8), 1);
      l += leftStep;
      r += rightStep;
    }
  }
  *left += (end - begin) * leftStep;
  *right += (end - begin) * rightStep;
}

}  // namespace

void FillTriangle(const PixelImage& target, const GraphicsState& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  int32_t x3, int32_t y3) {
  Painter pen;
  if (!pen.Begin(target, g)) return;
  Vertex v[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
  // Two passes of two exchanges: a stable sort by y, top vertex first.
  for (int32_t pass = 0; pass < 2; ++pass) {
    if (v[0].y > v[1].y) std::swap(v[0], v[1]);
    if (v[1].y > v[2].y) std::swap(v[1], v[2]);
  }
  const int64_t s12 = EdgeSlope(v[0], v[1]);
  const int64_t s13 = EdgeSlope(v[0], v[2]);
  const int64_t s23 = EdgeSlope(v[1], v[2]);
  int64_t left = v[0].x * 256;
  int64_t right = left;
  if (v[0].y == v[1].y) {
    right = v[1].x * 256;
    if (v[0].x >= v[1].x) std::swap(left, right);
  }
  FillRows(pen, v[0].y, v[1].y, &left, &right, std::min(s12, s13), std::max(s12, s13));
  FillRows(pen, v[1].y, v[2].y + 1, &left, &right, std::max(s23, s13), std::min(s23, s13));
}

}  // namespace render
