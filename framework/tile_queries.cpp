// The line-of-sight walk: 20.12 fixed-point steps of at most one tile.

#include "framework/tile_queries.h"

#include <algorithm>

#include "runtime/array.h"

namespace {

constexpr int32_t kFixedShift = 12;

// |v| in 32-bit arithmetic: the most negative value stays itself.
int32_t WrappingAbs(int32_t v) { return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v; }

void SetHit(IntArray* hit, int32_t x, int32_t y) {
  if (!hit) return;
  hit->Set(0, x);
  hit->Set(1, y);
}

}  // namespace

bool TraceTileLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mask, IntArray* hit, TileFlagTest test) {
  SetHit(hit, x0, y0);
  const int32_t dx = x1 - x0, dy = y1 - y0;
  // The + 1 avoids dividing by zero when both points coincide and keeps each step under 16 pixels:
  // a dx of 100 gives 100 / 16 + 1 = 7 steps of about 14.3.
  const int32_t steps = std::max(WrappingAbs(dx) / kQueryTileSize, WrappingAbs(dy) / kQueryTileSize) + 1;
  // The division drops the remainder, so the walk can end just short: from 0 to 100, seven steps
  // of 58514 reach 409598, which is pixel 99.
  const int32_t stepX = (dx << kFixedShift) / steps, stepY = (dy << kFixedShift) / steps;
  int32_t px = x0 << kFixedShift, py = y0 << kFixedShift;
  for (int32_t i = 0; i < steps; ++i) {
    py += stepY;
    px += stepX;
    const int32_t x = px >> kFixedShift, y = py >> kFixedShift;
    // These divisions truncate toward 0, so pixels -15 to -1 count as tile 0.
    if (test(x / kQueryTileSize, y / kQueryTileSize, mask)) {
      SetHit(hit, x, y);
      return false;
    }
  }
  return true;
}

int32_t TestTileAtPixel(int32_t x, int32_t y, int32_t mask, TileFlagTest test) {
  return test(x / kQueryTileSize, y / kQueryTileSize, mask);
}
