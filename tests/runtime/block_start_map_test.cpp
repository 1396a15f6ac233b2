// The block start map against two std::sets (used starts, free starts): both
// kinds share words, free starts are walked in address order past words whose
// last free start has gone, used starts are searched downwards.

#include "runtime/block_start_map.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>

#include "ordered_set_model.h"

namespace {

using ordered_set_model::FirstFrom;
using ordered_set_model::LastUpTo;

class BlockStartMapTest : public ::testing::TestWithParam<int64_t> {};

TEST_P(BlockStartMapTest, AnswersAsTwoOrderedSetsDo) {
  const int64_t granules = GetParam();
  BlockStartMap map;
  ASSERT_TRUE(map.Init(granules));
  std::set<int64_t> used;
  std::set<int64_t> free;
  std::mt19937 rng(static_cast<uint32_t>(granules));
  // Starts cluster at word edges (32 granules a word) as well as anywhere.
  auto draw = [&](void) -> int64_t {
    const int64_t edges[] = {0, 31, 32, 63, 64, 2047, 2048, granules - 1};
    if (rng() % 4 == 0) {
      int64_t e = edges[rng() % std::size(edges)];
      return e < granules ? e : granules - 1;
    }
    return static_cast<int64_t>(rng() % static_cast<uint64_t>(granules));
  };
  // A granule is a used start, a free start or neither, as in a heap.
  for (int32_t step = 0; step < 20000; ++step) {
    const int64_t g = draw();
    const bool isUsed = used.count(g) == 1;
    const bool isFree = free.count(g) == 1;
    switch (rng() % 4) {
      case 0:
        if (isFree) {
          map.FreeToUsed(g);
          free.erase(g);
          used.insert(g);
        } else if (isUsed) {
          map.UsedToFree(g);
          used.erase(g);
          free.insert(g);
        }
        break;
      case 1:
        if (isFree) {
          map.EraseFree(g);
          free.erase(g);
        } else if (isUsed) {
          map.ClearUsed(g);
          used.erase(g);
        }
        break;
      case 2: {
        // A free block split: its start is used, its rest's start free.
        const int64_t to = draw();
        if (isFree && used.count(to) == 0 && free.count(to) == 0) {
          map.SplitFree(g, to);
          free.erase(g);
          used.insert(g);
          free.insert(to);
        }
        break;
      }
      default:
        if (!isUsed && !isFree) {
          if (rng() % 2) {
            map.SetUsed(g);
            used.insert(g);
          } else {
            map.InsertFree(g);
            free.insert(g);
          }
        }
        break;
    }
    if (step == 10000) {
      map.ClearFree();
      free.clear();
    }
    const int64_t q = draw();
    ASSERT_EQ(map.IsUsed(q), used.count(q) == 1) << q;
    ASSERT_EQ(map.IsFree(q), free.count(q) == 1) << q;
    ASSERT_EQ(map.FirstFreeFrom(q), FirstFrom(free, q)) << q;
    ASSERT_EQ(map.LastUsedUpTo(q), LastUpTo(used, q)) << q;
  }
  EXPECT_EQ(map.CountUsed(), static_cast<int64_t>(used.size()));
  EXPECT_EQ(map.LastUsedUpTo(-1), -1);
  EXPECT_EQ(map.FirstFreeFrom(granules), -1);
  // The walk in order meets every free start once.
  std::set<int64_t> walked;
  for (int64_t g = map.FirstFreeFrom(0); g >= 0; g = map.FirstFreeFrom(g + 1)) walked.insert(g);
  EXPECT_EQ(walked, free);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockStartMapTest, ::testing::Values(1, 32, 33, 2049, 300000));

}  // namespace
