// Freeing many blocks at once (the collector's sweep) must leave a heap exactly
// as freeing them one by one does: same coalesced, address-ordered free list,
// same counters, same reports for refused addresses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "heap_test_support.h"
#include "runtime/runtime_context.h"
#include "runtime/virtual_memory_manager.h"

namespace {

using heap_test::LogLines;

constexpr int32_t kHeapBytes = 256 << 10;
constexpr int32_t kBlocks = 400;

enum class Refused { None, Twice, Inside, Outside };

struct BatchCase {
  const char* name;
  bool relocatable;
  int32_t freeEvery;  // free block i when i % freeEvery == phase (1: all)
  int32_t phase;
  int32_t limit;  // at most this many blocks freed (0: no limit)
  Refused refused;
};

struct HeapShape {
  int32_t used, peak, fragments, freeFragments;
  std::vector<std::pair<int64_t, int64_t>> freeList;  // offset in the arena, size
  bool operator==(const HeapShape&) const = default;
};

HeapShape ShapeOf(const VirtualMemoryManager& heap) {
  HeapShape s{heap.GetHeapUsed(),
              heap.GetHeapPeak(),
              heap.GetFragmentCount(),
              heap.GetFreeFragmentCount(),
              {}};
  auto* arena = static_cast<const uint8_t*>(heap.GetArena());
  for (const Fragment* f = heap.GetFreeListHead(); f; f = heap.GetNextFree(f)) {
    s.freeList.emplace_back(reinterpret_cast<const uint8_t*>(f) - arena, f->size);
  }
  return s;
}

// The same sizes in the same order give both heaps the same layout.
std::vector<void*> Fill(VirtualMemoryManager& heap) {
  std::mt19937 rng(77);
  std::vector<void*> blocks;
  for (int32_t i = 0; i < kBlocks; ++i) {
    blocks.push_back(heap.Malloc(std::uniform_int_distribution<int32_t>(8, 200)(rng)));
  }
  return blocks;
}

std::vector<void*> Victims(const BatchCase& c, const std::vector<void*>& blocks) {
  std::vector<void*> victims;
  for (int32_t i = 0; i < kBlocks; ++i) {
    if (i % c.freeEvery != c.phase) continue;
    if (c.limit > 0 && static_cast<int32_t>(victims.size()) == c.limit) break;
    victims.push_back(blocks[i]);
  }
  // The sweep meets blocks in no particular address order.
  std::shuffle(victims.begin(), victims.end(), std::mt19937(5));
  static uint8_t notInTheHeap[16];
  switch (c.refused) {
    case Refused::None:
      break;
    case Refused::Twice:
      victims.push_back(victims.front());
      break;
    case Refused::Inside:
      victims.push_back(static_cast<uint8_t*>(blocks[1]) + 8);
      break;
    case Refused::Outside:
      victims.push_back(notInTheHeap);
      break;
  }
  return victims;
}

// Frees the blocks at `indices` one by one on `single` and as one batch on
// `batch`: the two heaps must end alike.
void ExpectBatchEndsAsOneByOne(VirtualMemoryManager& single, VirtualMemoryManager& batch,
                               const std::vector<void*>& singleBlocks, const std::vector<void*>& batchBlocks,
                               const std::vector<int32_t>& indices, bool relocatable) {
  std::vector<void*> victims;
  for (int32_t i : indices) {
    single.Free(singleBlocks[i]);
    victims.push_back(batchBlocks[i]);
  }
  EXPECT_EQ(batch.FreeBatch(victims.data(), static_cast<int32_t>(victims.size())),
            static_cast<int32_t>(victims.size()));
  EXPECT_EQ(ShapeOf(batch), ShapeOf(single)) << (relocatable ? "buffer heap" : "object heap");
  EXPECT_EQ(batch.CheckHeap(), 0);
}

class BatchFreeTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchFreeTest, EndsAsFreeingOneByOne) {
  const BatchCase& c = GetParam();
  VirtualMemoryManager single(kHeapBytes, c.relocatable);
  VirtualMemoryManager batch(kHeapBytes, c.relocatable);
  const std::vector<void*> singleBlocks = Fill(single);
  const std::vector<void*> batchBlocks = Fill(batch);
  ASSERT_EQ(ShapeOf(single), ShapeOf(batch));

  std::vector<std::string> singleLines;
  int32_t singleFreed = 0;
  {
    LogLines log;
    for (void* p : Victims(c, singleBlocks)) singleFreed += single.Free(p);
    singleLines = log.lines;
  }
  LogLines log;
  const std::vector<void*> victims = Victims(c, batchBlocks);
  EXPECT_EQ(batch.FreeBatch(victims.data(), static_cast<int32_t>(victims.size())), singleFreed);
  EXPECT_EQ(log.lines, singleLines);
  EXPECT_EQ(ShapeOf(batch), ShapeOf(single));
  EXPECT_EQ(batch.CheckHeap(), 0);
  EXPECT_EQ(single.CheckHeap(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, BatchFreeTest,
    ::testing::Values(BatchCase{"EveryOther", false, 2, 0, 0, Refused::None},
                      BatchCase{"AllOfThem", false, 1, 0, 0, Refused::None},
                      BatchCase{"RunsOfThree", false, 4, 1, 0, Refused::None},
                      BatchCase{"AFewScattered", false, 7, 3, 4, Refused::None},
                      BatchCase{"OneBlock", false, 1, 0, 1, Refused::None},
                      BatchCase{"FreedTwice", false, 2, 1, 0, Refused::Twice},
                      BatchCase{"IntoABlock", false, 3, 0, 0, Refused::Inside},
                      BatchCase{"NotInTheHeap", false, 3, 0, 0, Refused::Outside},
                      BatchCase{"BufferHeapEveryOther", true, 2, 0, 0, Refused::None},
                      BatchCase{"BufferHeapFew", true, 9, 2, 3, Refused::Twice}),
    [](const auto& info) { return std::string(info.param.name); });

// The batch spans blocks 101 to 160 (but 130): free Fragments that were free
// before it, at both ends of that stretch and far from it, end as one by one.
TEST(BatchFree, JoinsTheFreeFragmentsAroundTheStretchItSpans) {
  for (bool relocatable : {false, true}) {
    VirtualMemoryManager single(kHeapBytes, relocatable);
    VirtualMemoryManager batch(kHeapBytes, relocatable);
    const std::vector<void*> singleBlocks = Fill(single);
    const std::vector<void*> batchBlocks = Fill(batch);
    for (int32_t i : {100, 161, 300, 20}) {
      single.Free(singleBlocks[i]);
      batch.Free(batchBlocks[i]);
    }
    std::vector<int32_t> stretch;
    for (int32_t i = 160; i > 100; --i) {
      if (i != 130) stretch.push_back(i);
    }
    ExpectBatchEndsAsOneByOne(single, batch, singleBlocks, batchBlocks, stretch, relocatable);
  }
}

// The highest block of the batch ends at the arena's end, and its neighbours
// below are freed in the same batch: the stretch reaches the end exactly.
TEST(BatchFree, ReachesTheArenasEnd) {
  for (bool relocatable : {false, true}) {
    VirtualMemoryManager single(kHeapBytes, relocatable);
    VirtualMemoryManager batch(kHeapBytes, relocatable);
    std::vector<void*> singleBlocks = Fill(single);
    std::vector<void*> batchBlocks = Fill(batch);
    // The rest of the arena in one block, on both heaps alike.
    const int64_t rest = single.GetHeapSize() - single.GetHeapUsed() - single.GetHeaderSize();
    singleBlocks.push_back(single.Malloc(rest));
    batchBlocks.push_back(batch.Malloc(rest));
    ASSERT_NE(singleBlocks.back(), nullptr);
    ASSERT_EQ(single.GetFreeFragmentCount(), 0);
    std::vector<int32_t> top;
    for (int32_t i = kBlocks; i > kBlocks - 40; i -= (i % 3 == 0 ? 2 : 1)) top.push_back(i);
    ExpectBatchEndsAsOneByOne(single, batch, singleBlocks, batchBlocks, top, relocatable);
  }
}

// The sweep's form: blocks leave one by one as they are met, and requests
// served meanwhile (finalizers allocate and free) cannot take them; the
// outcome is that of freeing them after those requests. Few blocks are freed
// one by one, many in one walk.
TEST(BatchFree, DetachedBlocksEndAsFreedAfterTheRequestsBetween) {
  for (int32_t every : {2, 37}) {
    for (bool relocatable : {false, true}) {
      VirtualMemoryManager single(kHeapBytes, relocatable);
      VirtualMemoryManager batch(kHeapBytes, relocatable);
      const std::vector<void*> singleBlocks = Fill(single);
      const std::vector<void*> batchBlocks = Fill(batch);
      std::vector<void*> singleVictims;
      std::vector<void*> detached;
      for (int32_t i = kBlocks - 1; i >= 0; --i) {
        if (i % every == 1) {
          singleVictims.push_back(singleBlocks[i]);
          ASSERT_TRUE(batch.DetachForBatch(batchBlocks[i]));
          detached.push_back(batchBlocks[i]);
        }
        if (i % 50 == 0) {  // a finalizer's request and free, on both heaps alike
          ASSERT_EQ(single.Free(singleBlocks[i]), 1);
          ASSERT_EQ(batch.Free(batchBlocks[i]), 1);
          ASSERT_NE(single.Malloc(24 + i), nullptr);
          ASSERT_NE(batch.Malloc(24 + i), nullptr);
        }
      }
      EXPECT_EQ(ShapeOf(batch).freeList, ShapeOf(single).freeList) << "no detached block was handed out";
      for (void* p : singleVictims) single.Free(p);
      EXPECT_EQ(batch.FreeDetached(detached.data(), static_cast<int32_t>(detached.size())),
                static_cast<int32_t>(detached.size()));
      EXPECT_EQ(ShapeOf(batch), ShapeOf(single)) << "every " << every << (relocatable ? ", buffer heap" : "");
      EXPECT_EQ(batch.CheckHeap(), 0);
    }
  }
}

// A batch freed while the sweep's blocks are detached frees only its own
// blocks, though the detached ones lie between them.
TEST(BatchFree, ABatchBetweenDetachingAndFreeingLeavesTheDetachedBlocks) {
  for (bool relocatable : {false, true}) {
    VirtualMemoryManager single(kHeapBytes, relocatable);
    VirtualMemoryManager batch(kHeapBytes, relocatable);
    const std::vector<void*> singleBlocks = Fill(single);
    const std::vector<void*> batchBlocks = Fill(batch);
    std::vector<void*> detached;
    std::vector<void*> batched;
    for (int32_t i = 0; i < 200; ++i) {
      if (i % 2 == 1) {
        ASSERT_TRUE(batch.DetachForBatch(batchBlocks[i]));
        detached.push_back(batchBlocks[i]);
      } else {
        single.Free(singleBlocks[i]);
        batched.push_back(batchBlocks[i]);
      }
    }
    EXPECT_EQ(batch.FreeBatch(batched.data(), static_cast<int32_t>(batched.size())),
              static_cast<int32_t>(batched.size()));
    EXPECT_EQ(ShapeOf(batch).freeList, ShapeOf(single).freeList) << "no detached block was freed";
    for (int32_t i = 1; i < 200; i += 2) single.Free(singleBlocks[i]);
    EXPECT_EQ(batch.FreeDetached(detached.data(), static_cast<int32_t>(detached.size())),
              static_cast<int32_t>(detached.size()));
    EXPECT_EQ(ShapeOf(batch), ShapeOf(single)) << (relocatable ? "buffer heap" : "object heap");
    EXPECT_EQ(batch.CheckHeap(), 0);
  }
}

TEST(BatchFree, NothingToFreeChangesNothing) {
  VirtualMemoryManager heap(kHeapBytes, false);
  Fill(heap);
  const HeapShape before = ShapeOf(heap);
  EXPECT_EQ(heap.FreeBatch(nullptr, 0), 0);
  EXPECT_EQ(ShapeOf(heap), before);
}

}  // namespace
