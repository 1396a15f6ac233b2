// Fixed point, trigonometry and random ranges over the trigonometry pack the
// game ships, against values worked out independently: the cosine and
// arctangent tables, square roots and random draws come from
// fixtures/trig_expected.py (exact arithmetic, committed with its output
// trig_expected.txt); sine and cosine at every angle from the C library.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "classlib/java_util/random.h"
#include "pack_entry_names.h"
#include "pack_test_support.h"

namespace pack_test {
namespace {

// Expected values are read once per test from the text fixture and set against what CvLib's
// fixed-point functions return. Angles run 256 units to a turn and fractions have 8 bits, so 256
// is 1.0 and 64 is a right angle. A test that needs sine, cosine or arctangent first calls
// LoadShippedTables, and one that draws random numbers first calls Seed, because both leave their
// result in the statics that the CvLib functions read. Messages pile up in the log until Take
// empties it, so a test takes each one where it expects it.
struct Expected {
  std::vector<int32_t> cos;
  std::vector<int32_t> atan;
  std::vector<std::pair<int32_t, int32_t>> sqrt;
  struct Range {
    int64_t seed;
    int32_t min, max;
    std::vector<int32_t> draws;
  };
  std::vector<Range> ranges;
};

// Sorts lines by their first word and skips words it does not know. The index of a cos or atan
// line is read but dropped, so those lines must stand in index order. A file that cannot be opened
// gives empty vectors, which SetUp's size checks catch.
Expected ReadExpected() {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "fixtures" / "trig_expected.txt");
  Expected e;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    int64_t a = 0, b = 0;
    if (kind == "cos" && words >> a >> b) e.cos.push_back(static_cast<int32_t>(b));
    if (kind == "atan" && words >> a >> b) e.atan.push_back(static_cast<int32_t>(b));
    if (kind == "sqrt" && words >> a >> b) e.sqrt.emplace_back(static_cast<int32_t>(a), static_cast<int32_t>(b));
    if (kind == "range") {
      Expected::Range r;
      int32_t n = 0;
      words >> r.seed >> r.min >> r.max >> n;
      // Stops at the announced count or at the first word that is not a number, whichever comes
      // first.
      for (int32_t i = 0, v = 0; i < n && words >> v; ++i) r.draws.push_back(v);
      e.ranges.push_back(r);
    }
  }
  return e;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Rounded(double v) { return static_cast<int32_t>(std::round(v)); }

class FixedPointTest : public PackTest {
 protected:
  void SetUp() override {
    PackTest::SetUp();
    expected = ReadExpected();
    // A fatal failure in SetUp keeps the test body from running, so the tests may index both
    // tables without checking their sizes.
    ASSERT_EQ(expected.cos.size(), 65u) << "fixture missing";
    ASSERT_EQ(expected.atan.size(), 257u);
  }
  void LoadShippedTables() {
    PutShippedArchive();
    managed_test::Done(CvLib::loadTrigTables(LibraryStringConstant(kStr_TrigPackName),
                                             kEntry_Trig_Cosines, kEntry_Trig_Spare));
    EXPECT_EQ(stream_test::TakePending(), stream_test::kNothingPending);
  }
  // Puts a fresh generator in the statics, so the next draw is the first of this seed's sequence.
  void Seed(int64_t seed) {
    auto* random = New<java_util_Random>();
    random->_init_long(seed);
    S().random = random;
  }

  Expected expected;
};

TEST_F(FixedPointTest, ShippedCosineTableIsExact) {
  LoadShippedTables();
  ASSERT_NE(S().cosTable, nullptr);
  // A quarter turn with both ends included: entries 0 to 64.
  ASSERT_EQ(S().cosTable->Length(), 65);
  for (int32_t i = 0; i < 65; ++i) EXPECT_EQ(S().cosTable->Get(i), expected.cos[static_cast<size_t>(i)]) << i;
  EXPECT_NE(S().trigTable2, nullptr);
  EXPECT_EQ(S().packStream, nullptr) << "closed after loading";
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(FixedPointTest, SineAndCosineAtEveryAngle) {
  LoadShippedTables();
  // Nearly four turns each way, so negative angles and wrapping past 256 are covered as well as
  // the table's own quarter.
  for (int32_t a = -1000; a <= 1000; ++a) {
    double turn = 2 * M_PI * a / 256;
    ASSERT_EQ(CvLib::fixedCos(a), Rounded(256 * std::cos(turn))) << a;
    ASSERT_EQ(CvLib::fixedSin(a), Rounded(256 * std::sin(turn))) << a;
  }
  struct Case {
    int32_t (*op)(int32_t);
    int32_t angle;
    int32_t expected;
  };
  // Angle 32 is 45 degrees: 256 x 0.7071 rounds to 181. Angle 300 wraps to 300 - 256 = 44. The
  // tangent has no finite value at 64 and 192, where the cosine is 0.
  const Case cases[] = {
      {CvLib::fixedCos, 0, 256},    {CvLib::fixedCos, 64, 0},   {CvLib::fixedCos, 128, -256},
      {CvLib::fixedCos, -32, 181},  {CvLib::fixedCos, 300, CvLib::fixedCos(44)},
      {CvLib::fixedSin, 64, 256},   {CvLib::fixedSin, 192, -256},
      {CvLib::fixedCos, INT32_MIN, 256},  // |MIN| & 255 is 0
      {CvLib::fixedTan, 0, 0},      {CvLib::fixedTan, 32, 256}, {CvLib::fixedTan, 64, CvLib::kTanInfinite},
      {CvLib::fixedTan, 96, -256},  {CvLib::fixedTan, 192, CvLib::kTanInfinite},
  };
  for (const Case& c : cases) EXPECT_EQ(c.op(c.angle), c.expected) << c.angle;
}

TEST_F(FixedPointTest, ArctangentTableAndAngles) {
  LoadShippedTables();
  EXPECT_EQ(S().atanTable, nullptr) << "built on first use";
  EXPECT_EQ(CvLib::fixedAtan2(5, 5), 32);
  ASSERT_NE(S().atanTable, nullptr);
  for (int32_t i = 0; i < 257; ++i) EXPECT_EQ(S().atanTable->Get(i), expected.atan[static_cast<size_t>(i)]) << i;
  // Each row is x, y, angle. The zero vector has no direction and answers 0.
  const int32_t axes[][3] = {{0, 0, 0}, {0, 5, 64}, {-5, 0, 128}, {0, -5, 192}, {5, 0, 0}, {-5, 5, 96},
                             {-5, -5, 160}, {5, -5, 224}};
  for (const auto& [x, y, angle] : axes) EXPECT_EQ(CvLib::fixedAtan2(x, y), angle) << x << "," << y;
  // Round the circle, near and far: within one unit of the true angle.
  for (int32_t radius : {1000, 1 << 20, 0x7FFFFFFF}) {
    // Four steps to each angle unit. At the largest radius the coordinates reach about 2145336163,
    // close to the int32 limit, where careless scaling would overflow.
    for (int32_t step = 0; step < 1024; ++step) {
      double turn = 2 * M_PI * step / 1024;
      int32_t x = static_cast<int32_t>(std::lround(radius * std::cos(turn) * 0.999));
      int32_t y = static_cast<int32_t>(std::lround(radius * std::sin(turn) * 0.999));
      double truth = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 128 / M_PI;
      // std::atan2 answers -128 to 128 in these units; negative angles move up a turn to match
      // fixedAtan2's range.
      if (truth < 0) truth += 256;
      int32_t got = CvLib::fixedAtan2(x, y);
      double off = std::fabs(got - truth);
      // Measured the short way round: 0 against a true 255.5 is off by 0.5, not 255.5.
      ASSERT_LE(std::min(off, 256 - off), 1.5) << x << "," << y;
    }
  }
  EXPECT_EQ(log.Take(), Lines{}) << "no index outside the table, also for long vectors";
}

TEST_F(FixedPointTest, SquareRootAndDivision) {
  for (const auto& [v, root] : expected.sqrt) EXPECT_EQ(CvLib::fixedSqrt(v), root) << v;
  for (int32_t v : {0, -1, -256, INT32_MIN}) EXPECT_EQ(CvLib::fixedSqrt(v), 0) << v;
  EXPECT_EQ(CvLib::fixedSqrt(256), 256);
  // 512 is 2.0, and 1.41421 x 256 = 362.04 is cut to 362.
  EXPECT_EQ(CvLib::fixedSqrt(512), 362);
  for (int32_t v = 1; v < 70000; v += 7) {
    // The root of v / 256, scaled by 256 again, is the root of v x 256, cut to a whole number. For
    // v = 1 that is 16.
    ASSERT_EQ(CvLib::fixedSqrt(v), static_cast<int32_t>(std::sqrt(static_cast<double>(v) * 256))) << v;
  }
  // The quotient is a x 256 / b, cut towards zero: 1 x 256 / 3 = 85. INT32_MAX x 256 is
  // 0x7FFFFFFF00, whose low 32 bits read as -256.
  const int32_t divisions[][3] = {{512, 256, 512}, {1, 3, 85}, {-256, 512, -128}, {256, -256, -256},
                                  {INT32_MAX, 1, -256}};  // the low 32 bits of a quotient past int32
  for (const auto& [a, b, q] : divisions) EXPECT_EQ(CvLib::fixedDiv(a, b), q) << a << "/" << b;
  EXPECT_EQ(CvLib::fixedDiv(5, 0), 0);
  EXPECT_EQ(log.Take(), Logged({"division by zero"}));
}

TEST_F(FixedPointTest, RandomRangesFollowTheGenerator) {
  for (const Expected::Range& r : expected.ranges) {
    // Reseeded for each range, since the draws depend on how many were made before.
    Seed(r.seed);
    for (size_t i = 0; i < r.draws.size(); ++i) {
      EXPECT_EQ(CvLib::randomRange(r.min, r.max), r.draws[i])
          << "seed " << r.seed << " range " << r.min << ".." << r.max << " draw " << i;
    }
  }
  // min = max draws nothing: the next draw is the seed's first.
  Seed(0);
  EXPECT_EQ(CvLib::randomRange(7, 7), 7);
  // Relies on the fixture's second range line being the one for seed 0 and 0..10; keep that order
  // when adding ranges.
  EXPECT_EQ(CvLib::randomRange(0, 10), expected.ranges[1].draws[0]);
  S().random = nullptr;
  // Without a generator the answer is the lower bound, and the failure is logged.
  EXPECT_EQ(CvLib::randomRange(3, 9), 3);
  EXPECT_EQ(log.Take(), Logged({"randomRange: no random generator"}));
}

TEST_F(FixedPointTest, SmallHelpers) {
  // Zero and negative numbers have no logarithm and answer 0.
  const int32_t log2[][2] = {{1, 0}, {2, 1}, {3, 1}, {1024, 10}, {0, 0}, {-5, 0}, {INT32_MAX, 30}};
  for (const auto& [n, l] : log2) EXPECT_EQ(CvLib::log2Floor(n), l) << n;
  EXPECT_EQ(CvLib::degreesToAngle(90), 64);
  EXPECT_EQ(CvLib::degreesToAngle(-45), -32);
  EXPECT_EQ(CvLib::toFixed(3), 768);
  // Rounds at the half: 383 / 256 is 1.496 and gives 1, while 384 / 256 is exactly 1.5 and gives
  // 2.
  EXPECT_EQ(CvLib::fromFixedRounded(383), 1);
  EXPECT_EQ(CvLib::fromFixedRounded(384), 2);
  EXPECT_EQ(CvLib::clearBits(0xFF, 0x0F), 0xF0);
  // Wraps round like Java int subtraction.
  EXPECT_EQ(CvLib::subtract(INT32_MIN, 1), INT32_MAX);
}

// Entry 0 holds a short[] instead of the int[] of cosines. N 2, P 1.
const ByteVector kWrongKind = {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00,
                               0x00, 0x16, 0x00, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00,
                               0x00, 0x01, 0x01, 0x05};

// A table of the wrong type is reported once and left null, and loading still completes without an
// exception. The tangent then meets a cosine of 0 at angle 10 and answers kTanInfinite. For the
// arctangent only the range of the answer is checked.
TEST_F(FixedPointTest, WithoutAUsableCosineTableEveryAngleReadsZero) {
  PutArchive({{"trig", kWrongKind}});
  managed_test::Done(CvLib::loadTrigTables(LibraryStringConstant(kStr_TrigPackName), 0, 1));
  EXPECT_EQ(log.Take(), Lines{"trigonometry: entry 0 holds no int[] of 65 cosines; every angle reads 0"});
  EXPECT_EQ(S().cosTable, nullptr);
  EXPECT_EQ(S().trigTable2, nullptr) << "entry 1 is empty";
  EXPECT_EQ(CvLib::fixedCos(0), 0);
  EXPECT_EQ(CvLib::fixedSin(64), 0);
  EXPECT_EQ(CvLib::fixedTan(10), CvLib::kTanInfinite);
  int32_t angle = CvLib::fixedAtan2(3, 4);
  EXPECT_TRUE(angle >= 0 && angle <= 256) << angle;
  // The load message was taken above, so this shows that the lookups add none of their own.
  EXPECT_EQ(log.Take(), Lines{});
}

}  // namespace
}  // namespace pack_test
