// The world's shared geometry: distances, boxes, steps along 8, 16 and 32
// directions and the path search's small helpers. Division truncates toward
// zero throughout, as the world's fixed-point code expects; every product
// that could leave 32 bits is taken in 64.
#include <cstdlib>

#include "world/entity.h"

namespace {

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// d x factor / 1000 with the product in 64 bits.
int32_t PerMille(int32_t d, int32_t factor) {
  return static_cast<int32_t>(static_cast<int64_t>(d) * factor / 1000);
}

// d x 7 / 10, the diagonal step of the 8-direction routines.
int32_t Diagonal(int32_t d) { return static_cast<int32_t>(static_cast<int64_t>(d) * 7 / 10); }

// Per-mille factors of the 32-direction steps: x by k = dir mod 16 (the
// distance from the vertical axis), y by the direction itself. The two
// tables differ at one place (923 and 924); both are kept as given.
constexpr int32_t kStep32X[16] = {0, 195, 383, 556, 707, 831, 923, 981, 1000, 981, 923, 831, 707, 556, 383, 195};
constexpr int32_t kStep32Y[32] = {1000, 981, 924, 831, 707, 556, 383, 195, 0,   195, 383,
                                  556,  707, 831, 924, 981, 1000, 981, 924, 831, 707, 556,
                                  383,  195, 0,   195, 383, 556, 707, 831, 924, 981};
// Per-mille factors of the 16-direction steps.
constexpr int32_t kStep16X[16] = {0, 100, 320, 400, 1000, 400, 320, 100, 0, 100, 320, 400, 1000, 400, 320, 100};
constexpr int32_t kStep16Y[16] = {1000, 924, 830, 707, 0, 707, 830, 924, 1000, 924, 830, 707, 0, 707, 830, 924};

constexpr int32_t kPathFollowerLength = 7;

}  // namespace

int32_t Entity::distanceEstimate(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t a = Abs64(static_cast<int64_t>(x1) - x2);
  const int64_t b = Abs64(static_cast<int64_t>(y1) - y2);
  const int64_t large = a <= b ? b : a;
  const int64_t small = a <= b ? a : b;
  if (large == 0) return 0;
  return static_cast<int32_t>(large + ((110 * small * small) / large >> 8));
}

bool Entity::boxesOverlap(const IntArray* a, const IntArray* b) {
  if (!a || !b) return false;
  return !(b->Get(2) < a->Get(0) || a->Get(2) < b->Get(0) || b->Get(3) < a->Get(1) || a->Get(3) < b->Get(1));
}

bool Entity::boxContains(int32_t px, int32_t py, const IntArray* box) {
  if (!box) return false;
  return box->Get(0) <= px && px <= box->Get(2) && box->Get(1) <= py && py <= box->Get(3);
}

int32_t Entity::stepX8(int32_t v, int32_t dir8, int32_t d) {
  switch (dir8) {
    case 1: case 3: return v + Diagonal(d);
    case 2: return v + d;
    case 5: case 7: return v - Diagonal(d);
    case 6: return v - d;
    default: return v;
  }
}

int32_t Entity::stepY8(int32_t v, int32_t dir8, int32_t d) {
  switch (dir8) {
    case 0: return v - d;
    case 1: case 7: return v - Diagonal(d);
    case 3: case 5: return v + Diagonal(d);
    case 4: return v + d;
    default: return v;
  }
}

int32_t Entity::stepX16(int32_t v, int32_t dir16, int32_t d) {
  if (dir16 < 0 || dir16 >= 16) return v;
  const int32_t sign = dir16 < 8 ? 1 : -1;
  return v + sign * PerMille(d, kStep16X[dir16]);
}

int32_t Entity::stepY16(int32_t v, int32_t dir16, int32_t d) {
  if (dir16 < 0 || dir16 >= 16) return v;
  const int32_t sign = (dir16 < 4 || dir16 > 12) ? -1 : 1;
  return v + sign * PerMille(d, kStep16Y[dir16]);
}

int32_t Entity::stepX32(int32_t v, int32_t dir32, int32_t d) {
  if (dir32 < 0 || dir32 >= 32) return v;
  const int32_t sign = dir32 < 16 ? 1 : -1;
  return v + sign * PerMille(d, kStep32X[dir32 % 16]);
}

int32_t Entity::stepY32(int32_t v, int32_t dir32, int32_t d) {
  if (dir32 < 0 || dir32 >= 32) return v;
  const int32_t sign = (dir32 < 8 || dir32 > 24) ? -1 : 1;
  return v + sign * PerMille(d, kStep32Y[dir32]);
}

int16_t Entity::pathDistanceEstimate(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Each difference is taken as 16 bits, as the tile search stores them.
  const int16_t a = static_cast<int16_t>(std::abs(static_cast<int16_t>(x0 - x1)));
  const int16_t b = static_cast<int16_t>(std::abs(static_cast<int16_t>(y0 - y1)));
  const int16_t low = a < b ? a : b;
  const int16_t high = a < b ? b : a;
  return static_cast<int16_t>(low + 2 * high);
}

void Entity::initPathFollower(IntArray* follower, const IntArray* from, const IntArray* to) {
  if (!follower || !from || !to || follower->ElementCount() < kPathFollowerLength) return;
  const int32_t values[kPathFollowerLength] = {-1, 0, 0, from->Get(0), from->Get(1), to->Get(0), to->Get(1)};
  for (int32_t i = 0; i < kPathFollowerLength; ++i) follower->Set(i, values[i]);
}
