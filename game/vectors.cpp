// Arithmetic on int[2] vectors in the world's 24.8 units: distances,
// directions, the segment test and frame timers.
//
// Products and shifts that can leave 32 bits are taken in 64 bits: a long
// segment or a far vector then gives the right answer instead of a wrapped
// one; every answer within 32 bits is unchanged.

#include <cstdlib>

#include "game/cgame.h"

namespace {

// The world's unit vectors (8.8, length 260) up, right, down and left.
struct Unit {
  int64_t x;
  int64_t y;
};
constexpr Unit kUp{0, -260};
constexpr Unit kRight{260, 0};
constexpr Unit kDown{0, 260};
constexpr Unit kLeft{-260, 0};
constexpr int32_t kShortestNormalised = 3;
constexpr int32_t kStraight8 = 237;  // cos of half a 45-degree step, 8.8
constexpr int32_t kStraight4 = 181;  // cos of 45 degrees

// Each product shifted on its own, as the game always has.
int64_t Dot(int64_t vx, int64_t vy, Unit t) { return ((vy * t.y) >> 8) + ((vx * t.x) >> 8); }

// a - b, normalised as normalizeVector does.
void Difference(IntArray* a, IntArray* b, int64_t* x, int64_t* y) {
  const int32_t dx = a->Get(0) - b->Get(0);
  const int32_t dy = a->Get(1) - b->Get(1);
  *x = dx;
  *y = dy;
  const int32_t len = cGame::approxDistance(dx, dy);
  if (len > kShortestNormalised) {
    *x = (*x * 256) / len;
    *y = (*y * 256) / len;
  }
}

}  // namespace

bool cGame::testFlags(int32_t value, int32_t mask) { return (value & mask) != 0; }

int32_t cGame::approxDistance(int32_t dx, int32_t dy) {
  const int32_t a = std::abs(dx);
  const int32_t b = std::abs(dy);
  const int32_t m = a < b ? a : b;
  return a + b + (m >> 4) - (m >> 2) - (m >> 1);
}

bool cGame::isWithinDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t range) {
  return approxDistance(x1 - x2, y1 - y2) < range;
}

IntArray* cGame::subtractVectors(IntArray* a, IntArray* b) {
  if (!a || !b) return nullptr;
  IntArray* out = NewIntArray(2);
  if (!out) return nullptr;
  out->Set(0, a->Get(0) - b->Get(0));
  out->Set(1, a->Get(1) - b->Get(1));
  return out;
}

void cGame::normalizeVector(IntArray* v) {
  if (!v) return;
  const int32_t len = approxDistance(v->Get(0), v->Get(1));
  if (len <= kShortestNormalised) return;
  v->Set(0, static_cast<int32_t>((static_cast<int64_t>(v->Get(0)) * 256) / len));
  v->Set(1, static_cast<int32_t>((static_cast<int64_t>(v->Get(1)) * 256) / len));
}

int32_t cGame::getDirection8(IntArray* a, IntArray* b) {
  if (!a || !b) return 2;
  int64_t x = 0, y = 0;
  Difference(a, b, &x, &y);
  const int64_t dR = Dot(x, y, kRight);
  const int64_t dD = Dot(x, y, kDown);
  if (dR > kStraight8) return 2;
  if (dD > kStraight8) return 4;
  if (Dot(x, y, kLeft) > kStraight8) return 6;
  if (Dot(x, y, kUp) > kStraight8) return 0;
  if (dR > 0 && dD > 0) return 3;
  if (dR > 0 && dD < 0) return 1;
  if (dR >= 0) return 2;
  if (dD > 0) return 5;
  if (dD < 0) return 7;
  return 2;
}

int32_t cGame::getDirection4(IntArray* a, IntArray* b) {
  if (!a || !b) return 2;
  int64_t x = 0, y = 0;
  Difference(a, b, &x, &y);
  if (Dot(x, y, kRight) > kStraight4) return 2;
  if (Dot(x, y, kDown) > kStraight4) return 4;
  if (Dot(x, y, kLeft) > kStraight4) return 6;
  if (Dot(x, y, kUp) > kStraight4) return 0;
  return 2;
}

bool cGame::segmentIntersectsRect(IntArray* rect, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!rect) return false;
  const int64_t left = rect->Get(0), top = rect->Get(1), right = rect->Get(2), bottom = rect->Get(3);
  if ((x1 < left && x2 < left) || (x1 > right && x2 > right)) return false;
  if ((y1 < top && y2 < top) || (y1 > bottom && y2 > bottom)) return false;
  const int64_t dx = static_cast<int64_t>(x2) - x1;
  const int64_t dy = static_cast<int64_t>(y2) - y1;
  const int64_t cornersX[4] = {left - x1, left - x1, right - x1, right - x1};
  const int64_t cornersY[4] = {top - y1, bottom - y1, top - y1, bottom - y1};
  int32_t negative = 0, positive = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const int64_t c = cornersX[i] * dy - cornersY[i] * dx;
    if (c < 0) ++negative;
    if (c > 0) ++positive;
  }
  // A corner on the line counts as a hit.
  return negative != 4 && positive != 4;
}

bool cGame::isTimeElapsed(int32_t since, int32_t frames) {
  cGame_Statics* g = GameStatics("cGame::isTimeElapsed");
  return g && g->frameCounter - since >= frames;
}
