// java.lang.Math natives and the runtime's 16.16 fixed-point set.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/fixed_point_math.h"
#include "runtime/number.h"

namespace {

using M = java_lang_Math;
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();

TEST(MathNatives, IntAndLong) {
  EXPECT_EQ(M::abs_int(-5), 5);
  // The positive counterpart, 2^31, does not fit in an int32_t, so the result stays negative, as
  // in Java.
  EXPECT_EQ(M::abs_int(kIntMin), kIntMin);
  EXPECT_EQ(M::max_int(-1, 1), 1);
  EXPECT_EQ(M::min_int(-1, 1), -1);
  EXPECT_EQ(M::abs_long(-(int64_t{1} << 40)), int64_t{1} << 40);
  EXPECT_EQ(M::abs_long(kLongMin), kLongMin);
  // Signed 64-bit order: the high words decide first.
  EXPECT_EQ(M::max_long(-1, 1), 1);
  EXPECT_EQ(M::min_long(-1, 1), -1);
  // The low words are 0 and 0xFFFFFFFF, so comparing them alone would pick the wrong operand.
  EXPECT_EQ(M::max_long(0x100000000ll, 0xFFFFFFFFll), 0x100000000ll);
  EXPECT_EQ(M::min_long(0x100000000ll, 0xFFFFFFFFll), 0xFFFFFFFFll);
  EXPECT_EQ(M::max_long(kLongMin, 0), 0);
  // The high words are -1 and 0 and must be compared as signed; read as unsigned, 0xFFFFFFFF would
  // be the larger.
  EXPECT_EQ(M::min_long(-0x100000000ll, 0x7FFFFFFFll), -0x100000000ll);
}

TEST(MathNatives, FloatingPointFollowsJava) {
  const float nanF = std::numeric_limits<float>::quiet_NaN();
  const double nanD = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(M::abs_float(-2.5f), 2.5f);
  // -0.0f == 0.0f holds, so EXPECT_EQ could not see a wrong sign. The zero cases below use signbit
  // for the same reason.
  EXPECT_FALSE(std::signbit(M::abs_float(-0.0f)));
  EXPECT_EQ(M::max_float(1.0f, 2.0f), 2.0f);
  EXPECT_EQ(M::min_float(1.0f, 2.0f), 1.0f);
  // A plain a > b ? a : b would return 1 here, since comparisons with NaN are false.
  EXPECT_TRUE(std::isnan(M::max_float(nanF, 1.0f)));
  EXPECT_TRUE(std::isnan(M::min_float(1.0f, nanF)));
  EXPECT_FALSE(std::signbit(M::max_float(-0.0f, 0.0f)));
  EXPECT_FALSE(std::signbit(M::max_float(0.0f, -0.0f)));
  EXPECT_TRUE(std::signbit(M::min_float(0.0f, -0.0f)));
  EXPECT_TRUE(std::signbit(M::min_float(-0.0f, 0.0f)));
  EXPECT_EQ(M::abs_double(-2.5), 2.5);
  EXPECT_EQ(M::max_double(-3.0, -4.0), -3.0);
  EXPECT_EQ(M::min_double(-3.0, -4.0), -4.0);
  EXPECT_TRUE(std::isnan(M::max_double(1.0, nanD)));
  EXPECT_TRUE(std::signbit(M::min_double(0.0, -0.0)));
  EXPECT_EQ(M::sqrt_float(16.0f), 4.0f);
  EXPECT_EQ(M::sqrt_double(2.25), 1.5);
  EXPECT_TRUE(std::isnan(M::sqrt_double(-1.0)));
}

TEST(FixedPointMath, IntegerSquareRoot) {
  const uint32_t inputs[] = {0, 1, 2, 3, 4, 15, 16, 17, 65535, 65536, 1000000, 0x7FFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF};
  for (uint32_t x : inputs) {
    // Held in 64 bits because the largest root gives (65535 + 1)^2 = 2^32, which would wrap to 0
    // in 32 bits.
    uint64_t root = static_cast<uint64_t>(FixedIntSqrt(x));
    // The two bounds together allow only the root rounded down: 15 gives 3, while 16 and 17 give
    // 4.
    EXPECT_LE(root * root, x) << x;
    EXPECT_GT((root + 1) * (root + 1), x) << x;
  }
  EXPECT_EQ(FixedIntSqrt(0xFFFFFFFF), 65535);
}

TEST(FixedPointMath, SineByTableAndInterpolation) {
  // Angles are degrees in 16.16, so one degree is 65536; results use the same scale, with 65536
  // for 1.0.
  const int32_t deg = kFixedOne;
  EXPECT_EQ(FixedSin(0), 0);
  EXPECT_EQ(FixedSin(90 * deg), 65536);
  EXPECT_EQ(FixedSin(270 * deg), -65536);
  EXPECT_EQ(FixedSin(180 * deg), 0);
  EXPECT_EQ(FixedSin(360 * deg), 0);
  EXPECT_EQ(FixedSin(450 * deg), 65536);
  // Negative angles land in 0..360 (the quotient rounded down).
  EXPECT_EQ(FixedSin(-90 * deg), -65536);
  EXPECT_EQ(FixedSin(-270 * deg), 65536);
  // Between 359 and 360 the table wraps to entry 0.
  EXPECT_NEAR(FixedSin(359 * deg + deg / 2), -std::lround(std::sin(0.5 * M_PI / 180) * 65536), 2);
  // The step is about 7.19 degrees, so the samples fall at changing fractions between whole
  // degrees, over two turns each way.
  for (int32_t a = -720 * deg; a <= 720 * deg; a += 7 * deg + 12345) {
    double want = std::sin(a / 65536.0 * M_PI / 180.0) * 65536.0;
    // Interpolating over one degree errs by at most (pi/180)^2 / 8, about 2.5 units of 1/65536, so
    // 12 leaves some room.
    EXPECT_NEAR(FixedSin(a), want, 12) << a;  // linear interpolation over one degree
  }
  // The extreme inputs are reduced without overflow.
  EXPECT_NEAR(FixedSin(std::numeric_limits<int32_t>::min()),
              std::sin(std::numeric_limits<int32_t>::min() / 65536.0 * M_PI / 180.0) * 65536.0, 12);
}

TEST(FixedPointMath, InverseFunctionsInRadians) {
  for (int32_t x = -8 * kFixedOne; x <= 8 * kFixedOne; x += kFixedOne / 8) {
    EXPECT_NEAR(FixedAtan(x), std::atan(x / 65536.0) * 65536.0, 16) << x;
  }
  EXPECT_EQ(FixedAtan(0), 0);
  // The largest input is nearly 32768.0, whose arctangent is about 1/32768 short of pi/2. That is
  // 2 units in 16.16, the whole tolerance.
  EXPECT_NEAR(FixedAtan(std::numeric_limits<int32_t>::max()), kFixedHalfPi, 2);
  EXPECT_NEAR(FixedAtan(std::numeric_limits<int32_t>::min()), -kFixedHalfPi, 2);
  // The step divides the range evenly, so both ends, -1 and 1, are tested exactly.
  for (int32_t x = -kFixedOne; x <= kFixedOne; x += kFixedOne / 16) {
    EXPECT_NEAR(FixedAcos(x), std::acos(x / 65536.0) * 65536.0, 16) << x;
    EXPECT_NEAR(FixedAsin(x), std::asin(x / 65536.0) * 65536.0, 16) << x;
  }
  // Exact, where the loop above would accept a result up to 16 units off.
  EXPECT_EQ(FixedAcos(kFixedOne), 0);
  // Outside -1..1 the argument is clamped.
  EXPECT_EQ(FixedAcos(3 * kFixedOne), 0);
  // Compared with the function's own value at -1, as that value is only known to lie near pi.
  EXPECT_EQ(FixedAcos(-3 * kFixedOne), FixedAcos(-kFixedOne));
}

}  // namespace
