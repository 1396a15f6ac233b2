// The address-ordered bin against std::set: the front is always the lowest
// member, whichever end or middle members arrive at and leave from, across
// growth of the array and emptying and refilling.

#include "runtime/address_ordered_bin.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "ordered_set_model.h"

namespace {

using ordered_set_model::FirstFrom;

struct BinCase {
  const char* name;
  uint32_t range;     // members are drawn below this
  int32_t insertPct;  // share of steps that insert (the rest erase or pop)
  int32_t popPct;     // share of the removing steps that pop the front
};

class AddressOrderedBinTest : public ::testing::TestWithParam<BinCase> {};

TEST_P(AddressOrderedBinTest, AnswersAsAnOrderedSetDoes) {
  const BinCase& c = GetParam();
  AddressOrderedBin bin;
  std::set<int64_t> model;
  std::mt19937 rng(c.range);
  for (int32_t step = 0; step < 30000; ++step) {
    const auto g = static_cast<uint32_t>(rng() % c.range);
    if (static_cast<int32_t>(rng() % 100) < c.insertPct) {
      if (model.count(g) == 0) {
        ASSERT_TRUE(bin.Insert(g));
        model.insert(g);
      }
    } else if (!model.empty() && static_cast<int32_t>(rng() % 100) < c.popPct) {
      ASSERT_EQ(bin.Least(), *model.begin());
      bin.PopLeast();
      model.erase(model.begin());
    } else {
      EXPECT_EQ(bin.Erase(g), model.erase(g) == 1) << g;
    }
    if (step == 20000) {
      bin.Clear();
      model.clear();
    }
    ASSERT_EQ(bin.Count(), static_cast<int32_t>(model.size()));
    ASSERT_EQ(bin.Empty(), model.empty());
    if (!model.empty()) {
      ASSERT_EQ(bin.Least(), *model.begin());
    }
    const auto q = static_cast<uint32_t>(rng() % c.range);
    ASSERT_EQ(bin.Contains(q), model.count(q) == 1) << q;
    ASSERT_EQ(bin.FirstFrom(q), FirstFrom(model, q)) << q;
  }
}

// Small ranges keep the bin short and often empty; large ones grow it far.
INSTANTIATE_TEST_SUITE_P(Mixes, AddressOrderedBinTest,
                         ::testing::Values(BinCase{"FewMembersOftenEmpty", 8, 50, 50},
                                           BinCase{"GrowsLargeWithMiddleInserts", 1u << 20, 70, 10},
                                           BinCase{"MostlyFrontPops", 4096, 55, 90},
                                           BinCase{"MostlyMiddleErases", 4096, 55, 0}),
                         [](const ::testing::TestParamInfo<BinCase>& info) { return info.param.name; });

// Ascending inserts (a free list rebuilt in address order) all land at the
// back; descending ones at the front.
TEST(AddressOrderedBin, MonotoneInsertsKeepTheOrder) {
  AddressOrderedBin up;
  AddressOrderedBin down;
  for (uint32_t g = 0; g < 5000; ++g) {
    ASSERT_TRUE(up.Insert(g * 3));
    ASSERT_TRUE(down.Insert((5000 - g) * 3));
  }
  EXPECT_EQ(up.Least(), 0u);
  EXPECT_EQ(down.Least(), 3u);
  EXPECT_EQ(up.FirstFrom(14998), -1);
  EXPECT_EQ(up.FirstFrom(14996), 14997);
  EXPECT_EQ(down.FirstFrom(1), 3);
  EXPECT_FALSE(up.Erase(1));
  EXPECT_EQ(up.Count(), 5000);
}

}  // namespace
