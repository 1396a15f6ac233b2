/*
 * Runs a table of integer, shift, narrowing and float-to-integer helpers against expected values
 * at their edge cases. Each row holds an expression as text, a function that evaluates it and the
 * result widened to 64 bits. One test walks the table with a separate log capture per row, so it
 * checks both the value and whether a division by zero was reported.
 */
#include "runtime/java_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/log_lines.h"

namespace {

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kLongMax = std::numeric_limits<int64_t>::max();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The rows for float helpers narrow this and kNaN to float, which keeps infinity and NaN as they
// are.
const double kInf = std::numeric_limits<double>::infinity();

// The helpers are usable in constant expressions (tables of the game use them).
static_assert(DivInt32(kIntMin, -1) == kIntMin);
// -1 has all 32 bits set, so shifting in zeros from the left by 28 leaves four ones, 15; a
// sign-extending shift would give -1.
static_assert(UshrInt32(-1, 28) == 15);
static_assert(FloatToInt32(3.9f) == 3);

struct Case {
  const char* what;
  // A plain function pointer, so the expression runs when the test calls it, while that row's log
  // capture exists, and not when the table is built.
  int64_t (*eval)();
  int64_t expected;
  bool divisionByZero;  // expects the logged report
};

// The # operator keeps the expression's source text for failure messages. The lambda captures
// nothing, which lets it convert to the function pointer in Case, and the cast gives 32-bit and
// 64-bit helpers one return type.
#define ROW(expr, expected) {#expr, [] { return static_cast<int64_t>(expr); }, expected, false}
// A zero divisor must still return a value, 0, besides logging its report.
#define ZERO_DIVISOR_ROW(expr) {#expr, [] { return static_cast<int64_t>(expr); }, 0, true}

// Rows sit on the boundaries where plain C++ arithmetic would be undefined or differ. A shift
// count of 33 is masked to 33 & 31 = 1, so 1 becomes 2. IntToShort(70000) keeps the low 16 bits,
// 70000 - 65536 = 4464. Floor division rounds down, so -1 over 86400000 gives -1 and leaves -1 +
// 86400000 = 86399999.
const Case kCases[] = {
    // 32-bit wrap
    ROW(AddInt32(kIntMax, 1), kIntMin),
    ROW(SubInt32(kIntMin, 1), kIntMax),
    ROW(MulInt32(0x10000, 0x10000), 0),
    ROW(MulInt32(kIntMax, 2), -2),
    ROW(MulInt32(-3, 7), -21),
    ROW(NegInt32(kIntMin), kIntMin),
    ROW(AbsInt32(kIntMin), kIntMin),
    ROW(AbsInt32(-5), 5),
    // 32-bit division truncates toward zero; the remainder has the dividend's sign
    ROW(DivInt32(7, 2), 3),
    ROW(DivInt32(-7, 2), -3),
    ROW(DivInt32(7, -2), -3),
    ROW(RemInt32(-7, 2), -1),
    ROW(RemInt32(7, -2), 1),
    ROW(DivInt32(kIntMin, -1), kIntMin),
    ROW(RemInt32(kIntMin, -1), 0),
    ROW(DivInt32(5, -1), -5),
    ZERO_DIVISOR_ROW(DivInt32(7, 0)),
    ZERO_DIVISOR_ROW(RemInt32(7, 0)),
    ZERO_DIVISOR_ROW(DivInt32(kIntMin, 0)),
    // 32-bit shifts: counts masked to 5 bits
    ROW(ShlInt32(1, 31), kIntMin),
    ROW(ShlInt32(1, 32), 1),
    ROW(ShlInt32(1, 33), 2),
    ROW(ShlInt32(3, -1), kIntMin),  // -1 & 31 = 31
    ROW(ShrInt32(-8, 1), -4),
    ROW(ShrInt32(-1, 31), -1),
    ROW(ShrInt32(-8, 32), -8),
    ROW(UshrInt32(-1, 1), kIntMax),
    ROW(UshrInt32(-8, 0), -8),
    ROW(UshrInt32(-8, 32), -8),
    ROW(UshrInt32(kIntMin, 31), 1),
    // 64-bit wrap, division and shifts: counts masked to 6 bits
    ROW(AddInt64(kLongMax, 1), kLongMin),
    ROW(SubInt64(kLongMin, 1), kLongMax),
    ROW(MulInt64(int64_t{1} << 32, int64_t{1} << 32), 0),
    ROW(NegInt64(kLongMin), kLongMin),
    ROW(AbsInt64(kLongMin), kLongMin),
    ROW(DivInt64(kLongMin, -1), kLongMin),
    ROW(RemInt64(kLongMin, -1), 0),
    ROW(DivInt64(-7, 2), -3),
    ROW(RemInt64(-7, 2), -1),
    ZERO_DIVISOR_ROW(DivInt64(7, 0)),
    ZERO_DIVISOR_ROW(RemInt64(7, 0)),
    ROW(FloorDivInt64(-7, 2), -4),
    ROW(FloorModInt64(-7, 2), 1),
    ROW(FloorDivInt64(7, -2), -4),
    ROW(FloorModInt64(7, -2), -1),
    ROW(FloorDivInt64(-8, 2), -4),
    ROW(FloorModInt64(-8, 2), 0),
    ROW(FloorDivInt64(-1, 86400000), -1),
    ROW(FloorModInt64(-1, 86400000), 86399999),
    ROW(FloorDivInt64(kLongMin, -1), kLongMin),
    ZERO_DIVISOR_ROW(FloorDivInt64(7, 0)),
    ZERO_DIVISOR_ROW(FloorModInt64(7, 0)),
    ROW(ShlInt64(1, 63), kLongMin),
    ROW(ShlInt64(1, 64), 1),
    ROW(ShlInt64(1, 32), int64_t{1} << 32),
    ROW(ShrInt64(-16, 2), -4),
    ROW(ShrInt64(-16, 64), -16),
    ROW(UshrInt64(-1, 1), kLongMax),
    ROW(UshrInt64(-1, 63), 1),
    ROW(UshrInt64(-1, 64), -1),
    // narrowing casts
    ROW(LongToInt((int64_t{1} << 32) + 7), 7),
    ROW(LongToInt(0xFFFFFFFFll), -1),
    ROW(IntToByte(200), -56),
    ROW(IntToByte(0x17F), 127),
    ROW(IntToShort(70000), 4464),
    ROW(IntToShort(0x8000), -32768),
    ROW(IntToChar(-1), 65535),
    ROW(IntToChar(0x12345), 0x2345),
    // floating point to integer: truncation, saturation, NaN -> 0
    ROW(FloatToInt32(2.9f), 2),
    ROW(FloatToInt32(-2.9f), -2),
    ROW(FloatToInt32(3e9f), kIntMax),
    ROW(FloatToInt32(-3e9f), kIntMin),
    ROW(FloatToInt32(2147483648.0f), kIntMax),
    ROW(FloatToInt32(-2147483648.0f), kIntMin),
    ROW(FloatToInt32(static_cast<float>(kNaN)), 0),
    ROW(FloatToInt32(static_cast<float>(kInf)), kIntMax),
    ROW(FloatToInt32(static_cast<float>(-kInf)), kIntMin),
    ROW(DoubleToInt32(2147483647.9), kIntMax),
    ROW(DoubleToInt32(-2147483648.9), kIntMin),
    ROW(DoubleToInt32(-0.5), 0),
    ROW(DoubleToInt32(kNaN), 0),
    ROW(DoubleToInt64(1e19), kLongMax),
    ROW(DoubleToInt64(-1e19), kLongMin),
    ROW(DoubleToInt64(9223372036854775808.0), kLongMax),
    ROW(DoubleToInt64(-9223372036854775808.0), kLongMin),
    ROW(DoubleToInt64(kNaN), 0),
    ROW(DoubleToInt64(-kInf), kLongMin),
    ROW(DoubleToInt64(1099511627776.75), int64_t{1} << 40),
    ROW(FloatToInt64(1e19f), kLongMax),
    ROW(FloatToInt64(static_cast<float>(kNaN)), 0),
    ROW(FloatToInt64(-16777216.0f), -16777216),
};

#undef ROW
#undef ZERO_DIVISOR_ROW

TEST(JavaMath, TableOfOperations) {
  for (const Case& c : kCases) {
    test_support::LogLines log;
    int64_t got = c.eval();
    // Taken before the expectations so that it holds just what the evaluation logged.
    std::vector<std::string> lines = log.Take();
    EXPECT_EQ(got, c.expected) << c.what;
    // A zero divisor is reported once, like every runtime check; nothing else logs.
    std::vector<std::string> expectedLines;
    // For other rows the list stays empty, so the comparison below also fails on an unexpected log
    // line.
    if (c.divisionByZero) expectedLines = {"division by zero", "stacktrace:"};
    EXPECT_EQ(lines, expectedLines) << c.what;
  }
}

}  // namespace
