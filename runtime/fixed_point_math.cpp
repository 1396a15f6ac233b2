#include "runtime/fixed_point_math.h"

#include <cmath>

#include "runtime/java_math.h"

namespace {

// A 16.16 product.
int32_t Mul(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16);
}

// sin(i degrees) x 65536, rounded: exact at 0, 90, 180 and 270.
struct SineTable {
  SineTable() {
    for (int32_t i = 0; i < 360; ++i) {
      entries[i] = static_cast<int32_t>(std::lround(std::sin(i * 3.14159265358979323846 / 180.0) * 65536.0));
    }
  }
  int32_t entries[360];
};

const SineTable& Sines() {
  static const SineTable table;
  return table;
}

// floor(sqrt(v)) of a 64-bit v, for the 16.16 square root that acos needs
// (sqrt(1.0) = 65536 does not fit the 16-round routine).
int64_t IntSqrt64(uint64_t v) {
  uint64_t root = 0;
  for (int32_t bit = 31; bit >= 0; --bit) {
    uint64_t trial = root | (uint64_t{1} << bit);
    if (trial * trial <= v) root = trial;
  }
  return static_cast<int64_t>(root);
}

// The polynomial for |x| <= 1.0.
int32_t AtanPolynomial(int32_t x) {
  int32_t s = Mul(x, x);
  int32_t p = 11805 + Mul(s, -5579 + Mul(1365, s));
  p = 65527 + Mul(s, -21646 + Mul(s, p));
  return Mul(x, p);
}

// acos for 0 <= x <= 1.0.
int32_t AcosPositive(int32_t x) {
  int32_t root = static_cast<int32_t>(IntSqrt64(static_cast<uint64_t>(kFixedOne - x) << 16));
  int32_t p = 102939 + Mul(x, -13901 + Mul(x, 4866 - Mul(1228, x)));
  return Mul(root, p);
}

}  // namespace

int32_t FixedIntSqrt(uint32_t x) {
  uint32_t root = 0;
  for (int32_t bit = 15; bit >= 0; --bit) {
    uint32_t trial = root | (1u << bit);
    if (static_cast<uint64_t>(trial) * trial <= x) root = trial;
  }
  return static_cast<int32_t>(root);
}

int32_t FixedSin(int32_t degrees) {
  // Quotient rounded down, so negative angles land in 0..360 too.
  int32_t reduced = static_cast<int32_t>(FloorModInt64(degrees, kFixedFullTurnDegrees));
  int32_t index = reduced >> 16;
  int32_t fraction = reduced & 0xFFFF;
  const int32_t* t = Sines().entries;
  int32_t from = t[index];
  int32_t to = t[index == 359 ? 0 : index + 1];
  return from + Mul(to - from, fraction);
}

int32_t FixedAtan(int32_t x) {
  // Odd: the negative half by symmetry, where the polynomial does not hold.
  if (x < 0) return -FixedAtan(x == INT32_MIN ? INT32_MAX : -x);
  if (x > kFixedOne) {
    int32_t inverse = static_cast<int32_t>((int64_t{1} << 32) / x);
    return kFixedHalfPi - AtanPolynomial(inverse);
  }
  return AtanPolynomial(x);
}

int32_t FixedAcos(int32_t x) {
  if (x > kFixedOne) x = kFixedOne;
  if (x < -kFixedOne) x = -kFixedOne;
  if (x < 0) return kFixedPi - AcosPositive(-x);
  return AcosPositive(x);
}

int32_t FixedAsin(int32_t x) { return kFixedHalfPi - FixedAcos(x); }
