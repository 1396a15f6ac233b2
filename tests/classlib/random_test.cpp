// java.util.Random: seeding and every draw, bit for bit.
//
// The expected values were computed once, independently of this code, by a
// short Python script implementing the published generator (state =
// (state * 0x5DEECE66D + 11) mod 2^48, seed scrambled with 0x5DEECE66D, draws
// the top bits, nextInt(n) with its power-of-two case and rejection loop,
// nextFloat dividing by 16777220.0f), and pasted here as literals.

#include "classlib/java_util/random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "runtime/new_object.h"
#include "util_test_support.h"

namespace util_test {
namespace {

using RandomTest = UtilTest;

java_util_Random* Seeded(int64_t seed) {
  java_util_Random* r = New<java_util_Random>();
  r->_init_long(seed);
  return r;
}

TEST_F(RandomTest, SetSeedScramblesIntoTwoWords) {
  struct Row {
    int64_t seed;
    uint32_t low, high;
  } rows[] = {
      {0, 0xDEECE66Du, 0x5u},
      {42, 0xDEECE647u, 0x5u},
      {-1, 0x21131992u, 0xFFFAu},  // the upper 16 bits of the high word are dropped
      {0x123456789ABCLL, 0x88947CD1u, 0x1231u},
      {INT64_MIN, 0xDEECE66Du, 0x5u},  // only 48 bits count
  };
  for (const Row& row : rows) {
    java_util_Random* r = Seeded(row.seed);
    EXPECT_EQ(r->seedLow, row.low) << row.seed;
    EXPECT_EQ(r->seedHigh, row.high) << row.seed;
    r->setSeed(row.seed);  // reseeding restarts the sequence
    EXPECT_EQ(r->seedLow, row.low) << row.seed;
  }
}

TEST_F(RandomTest, NextIntSequences) {
  struct Row {
    int64_t seed;
    int32_t values[5];
    uint32_t low, high;  // the state after them
  } rows[] = {
      {0, {-1155484576, -723955400, 1033096058, -1690734402, -1557280266}, 0xC9F68AB8u, 0xA32Du},
      {42, {-1170105035, 234785527, -1360544799, 205897768, 1325939940}, 0x3CE401AAu, 0x4F08u},
      {-1, {1155099827, 1887904451, 52699159, -1941176418, -1451336087}, 0x5E697A89u, 0xA97Eu},
      {0x123456789ABCLL,
       {1560403464, 1249454165, -95763964, -1449706786, -1428250892},
       0x9EF4608Cu,
       0xAADEu},
  };
  for (const Row& row : rows) {
    java_util_Random* r = Seeded(row.seed);
    std::vector<int32_t> got;
    for (int i = 0; i < 5; ++i) got.push_back(r->nextInt());
    EXPECT_EQ(got, std::vector<int32_t>(row.values, row.values + 5)) << "seed " << row.seed;
    EXPECT_EQ(r->seedLow, row.low) << "seed " << row.seed;
    EXPECT_EQ(r->seedHigh, row.high) << "seed " << row.seed;
  }
}

TEST_F(RandomTest, NextTakesTheTopBitsOfTheNewState) {
  struct Row {
    int32_t bits, value;
  } rows[] = {{1, 1}, {8, 187}, {16, 47904}, {31, 1569741360}, {32, -1155484576}};
  for (const Row& row : rows) {
    java_util_Random* r = Seeded(0);
    EXPECT_EQ(r->next(row.bits), row.value) << row.bits << " bits";
  }
}

TEST_F(RandomTest, NextIntBelowABound) {
  struct Row {
    int64_t seed;
    int32_t n;
    std::vector<int32_t> values;
  } rows[] = {
      {0, 10, {0, 8, 9, 7, 5}},
      {5, 100, {87, 92, 74, 24, 6}},
      {5, 7, {2, 4, 4, 0, 4}},
      {-5, 0x7FFFFFFF, {578319411, 780466721, 717457953}},
      // Powers of two take the top bits.
      {42, 16, {11, 0, 10, 0, 4}},
      {42, 1 << 30, {781215565, 58696381, 733605624}},
      {7, 1, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    java_util_Random* r = Seeded(row.seed);
    std::vector<int32_t> got;
    for (size_t i = 0; i < row.values.size(); ++i) got.push_back(Value(r->nextInt(row.n)));
    EXPECT_EQ(Caught(), nullptr);
    EXPECT_EQ(got, row.values) << "seed " << row.seed << " n " << row.n;
  }
}

TEST_F(RandomTest, NextIntRetriesDrawsFromTheIncompleteLastInterval) {
  // With n = 2^30 + 1 the first two draws after seed 0 are rejected: the
  // answer is the third, and the next plain draw is the sequence's fourth.
  java_util_Random* r = Seeded(0);
  EXPECT_EQ(Value(r->nextInt((1 << 30) + 1)), 516548029);
  EXPECT_EQ(r->seedLow, 0xCB7AB84Eu);
  EXPECT_EQ(r->seedHigh, 0x3D93u);
  EXPECT_EQ(r->nextInt(), -1690734402);
}

TEST_F(RandomTest, NonPositiveBoundThrowsAndDrawsNothing) {
  for (int32_t n : {0, -1, INT32_MIN}) {
    java_util_Random* r = Seeded(0);
    Value(r->nextInt(n));
    java_lang_Throwable* e = Caught();
    EXPECT_EQ(Describe(e), Thrown(k_java_lang_IllegalArgumentException, "bound must be positive"))
        << n;
    EXPECT_EQ(e->message, Constant(kStr_RandomBoundNotPositive));
    EXPECT_EQ(r->seedLow, 0xDEECE66Du) << n;
    EXPECT_EQ(r->seedHigh, 0x5u) << n;
  }
}

TEST_F(RandomTest, NextLongJoinsTwoDrawsWithTheSecondSignExtended) {
  struct Row {
    int64_t seed;
    int64_t values[3];
  } rows[] = {
      {0, {-4962768465676381896LL, 4437113781045784766LL, -6688467811848818630LL}},
      {42, {-5025562857975149833LL, -5843495416241995736LL, 5694868678511409995LL}},
  };
  for (const Row& row : rows) {
    java_util_Random* r = Seeded(row.seed);
    for (int64_t expected : row.values) EXPECT_EQ(r->nextLong(), expected) << "seed " << row.seed;
  }
}

TEST_F(RandomTest, NextFloatDividesBy16777220) {
  struct Row {
    int64_t seed;
    uint32_t bits[3];  // the floats' bit patterns
  } rows[] = {
      {0, {0x3F3B20B1u, 0x3F54D94Eu, 0x3E764F28u}},
      {42, {0x3F3A419Au, 0x3D5FE89Du, 0x3F2EE7B8u}},
  };
  for (const Row& row : rows) {
    java_util_Random* r = Seeded(row.seed);
    for (uint32_t expected : row.bits) {
      EXPECT_EQ(std::bit_cast<uint32_t>(r->nextFloat()), expected) << "seed " << row.seed;
    }
  }

  // The largest draw, 2^24 - 1, stays below 1 (and is not 2^24's 0x3F7FFFFF).
  java_util_Random* r = Seeded(0);
  r->SetState(0xD2941C893297LL);
  EXPECT_EQ(std::bit_cast<uint32_t>(r->nextFloat()), 0x3F7FFFFBu);
}

TEST_F(RandomTest, SameSeedSameSequence) {
  java_util_Random* a = Seeded(123456789);
  java_util_Random* b = Seeded(123456789);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(a->nextInt(), b->nextInt());
    ASSERT_EQ(Value(a->nextInt(1000)), Value(b->nextInt(1000)));
    ASSERT_EQ(a->nextLong(), b->nextLong());
  }
}

int64_t g_ticks = 0;
int64_t FakeTicks() { return g_ticks; }

TEST_F(RandomTest, DefaultConstructorSeedsFromTheTickSource) {
  g_ticks = 4711;
  java_util_Random::SetTickSource(&FakeTicks);
  java_util_Random* r = New<java_util_Random>();
  r->_init_();
  java_util_Random* expected = Seeded(4711);
  EXPECT_EQ(r->seedLow, expected->seedLow);
  EXPECT_EQ(r->seedHigh, expected->seedHigh);

  java_util_Random::SetTickSource(nullptr);  // no clock: seed 0
  r->_init_();
  EXPECT_EQ(r->seedLow, 0xDEECE66Du);
  EXPECT_EQ(r->seedHigh, 0x5u);
}

TEST_F(RandomTest, StepInHalvesMatchesTheFortyEightBitStep) {
  std::mt19937_64 states(20240611);
  java_util_Random* r = Seeded(0);
  for (int i = 0; i < 100000; ++i) {
    const int64_t state = static_cast<int64_t>(states() & ((uint64_t{1} << 48) - 1));
    r->SetState(state);
    uint32_t low = r->seedLow;
    uint32_t high = r->seedHigh;
    const int32_t halves = java_util_Random::StepHalves(&low, &high);
    const int32_t whole = r->next(32);
    ASSERT_EQ(halves, whole) << std::hex << state;
    ASSERT_EQ(low, r->seedLow) << std::hex << state;
    ASSERT_EQ(high, r->seedHigh) << std::hex << state;
    ASSERT_EQ(high >> 16, 0u);
  }
}

}  // namespace
}  // namespace util_test
