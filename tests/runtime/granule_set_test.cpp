// The granule set against std::set: first-from and last-up-to answers across
// word and summary-level boundaries, after inserts, erases and clears.

#include "runtime/granule_set.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>

#include "ordered_set_model.h"

namespace {

using ordered_set_model::FirstFrom;
using ordered_set_model::LastUpTo;

class GranuleSetTest : public ::testing::TestWithParam<int64_t> {};

TEST_P(GranuleSetTest, AnswersAsAnOrderedSetDoes) {
  const int64_t granules = GetParam();
  GranuleSet set;
  ASSERT_TRUE(set.Init(granules));
  std::set<int64_t> model;
  std::mt19937 rng(static_cast<uint32_t>(granules));
  // Members cluster at word and level edges as well as anywhere.
  auto draw = [&](void) -> int64_t {
    const int64_t edges[] = {0, 63, 64, 4095, 4096, 262143, 262144, granules - 1};
    if (rng() % 4 == 0) {
      int64_t e = edges[rng() % std::size(edges)];
      return e < granules ? e : granules - 1;
    }
    return static_cast<int64_t>(rng() % static_cast<uint64_t>(granules));
  };
  for (int32_t step = 0; step < 20000; ++step) {
    const int64_t g = draw();
    if (rng() % 3 == 0) {
      set.Erase(g);
      model.erase(g);
    } else {
      set.Insert(g);
      model.insert(g);
    }
    if (step == 10000) {
      set.Clear();
      model.clear();
    }
    const int64_t q = draw();
    ASSERT_EQ(set.Contains(q), model.count(q) == 1) << q;
    ASSERT_EQ(set.FirstFrom(q), FirstFrom(model, q)) << q;
    ASSERT_EQ(set.LastUpTo(q), LastUpTo(model, q)) << q;
  }
  EXPECT_EQ(set.LastUpTo(-1), -1);
  EXPECT_EQ(set.FirstFrom(granules), -1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GranuleSetTest, ::testing::Values(1, 64, 65, 4097, 300000, 1 << 20));

}  // namespace
