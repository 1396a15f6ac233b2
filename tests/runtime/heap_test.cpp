// The two heaps: sizes taken, split rule, best fit, coalescing, exhaustion,
// the two defragmentation passes and their owner rewriting, refused frees, and
// a seeded random run against a shadow model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <tuple>

#include "runtime/free_block_index.h"
#include "runtime/raw_memory.h"
#include "runtime/runtime_context.h"
#include "runtime/virtual_memory_manager.h"
#include "heap_test_support.h"

#if CVL_GC_STRESS && defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using heap_test::HeapContext;
using heap_test::kCollectionsPerFailedMalloc;
using heap_test::kStressBuild;
using heap_test::LogLines;
using Lines = std::vector<std::string>;

// Drives the object heap and the buffer heap through small arenas whose layouts can be worked out
// by hand, then through long seeded runs checked against a model or a twin heap. A typical test
// allocates blocks, frees some to carve holes, and compares the next address, the counters, the
// free list and the captured log with what the rules predict, closing with CheckHeap. A buffer
// block may move during Malloc once an owner field is recorded for it, so tests reread such
// addresses through the field. Exact positions of movable blocks are checked only outside the
// stress build.
constexpr bool kObjectHeap = false;
constexpr bool kBufferHeap = true;
// The exhaustion rows depend on this value: they spell out m_heapSize=4096, and the payloads 4088
// and 4080 fill the arena exactly once the header of 8 or 16 bytes is added.
constexpr int32_t kSmallHeap = 4096;

uint8_t* Bytes(void* p) { return static_cast<uint8_t*>(p); }

// Tests reason in total sizes and subtract this to get the payload to request. The sizes table
// shows the difference: 25 bytes take 40 in the object heap (25 + 8 = 33, rounded up to 8), while
// 9 bytes take 32 in the buffer heap (9 + 16 = 25, rounded up).
int32_t HeaderOf(bool relocatable) {
  return relocatable ? kBufferHeapHeaderBytes : kObjectHeapHeaderBytes;
}

// Sizes of the free list, in list order.
std::vector<int64_t> FreeSizes(const VirtualMemoryManager& heap) {
  std::vector<int64_t> sizes;
  for (const Fragment* f = heap.GetFreeListHead(); f; f = heap.GetNextFree(f)) sizes.push_back(f->size);
  return sizes;
}

bool AllBytesAre(const void* p, int64_t n, uint8_t value) {
  auto* b = static_cast<const uint8_t*>(p);
  return std::all_of(b, b + n, [value](uint8_t x) { return x == value; });
}

// ---- sizes ------------------------------------------------------------------

struct TakenCase {
  bool relocatable;
  int64_t request;
  // Header included, so it compares directly with TotalFor and with the used counter of a heap
  // holding one block.
  int64_t taken;
};

class HeapTakenTest : public ::testing::TestWithParam<TakenCase> {};

TEST_P(HeapTakenTest, RequestTakesHeaderPlusGranulesAtLeastTheMinimum) {
  const TakenCase& c = GetParam();
  HeapContext heaps(kSmallHeap, kSmallHeap);
  VirtualMemoryManager& heap = c.relocatable ? heaps.bufferHeap : heaps.objectHeap;
  EXPECT_EQ(heap.TotalFor(c.request), c.taken);
  void* p = heap.Malloc(c.request);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
  // The heap is fresh, so the used counter is this one block's total and nothing else.
  EXPECT_EQ(heap.GetHeapUsed(), c.taken);
  // The reported size is the payload capacity, which can exceed the request: one byte in the
  // object heap takes 32 and reports 24.
  EXPECT_EQ(heap.GetFragmentSize(p), c.taken - HeaderOf(c.relocatable));
  EXPECT_EQ(heap.CheckHeap(), 0);
}

// Rows sit on both sides of a granule step. In the object heap 24 + 8 = 32 fits the minimum
// exactly and 25 moves on to 40; in the buffer heap 8 + 16 = 24 is the minimum and 9 moves on to
// 32. A request of 0 still takes the minimum block.
INSTANTIATE_TEST_SUITE_P(Sizes, HeapTakenTest,
                         ::testing::Values(TakenCase{kObjectHeap, 0, 32}, TakenCase{kObjectHeap, 1, 32},
                                           TakenCase{kObjectHeap, 24, 32}, TakenCase{kObjectHeap, 25, 40},
                                           TakenCase{kObjectHeap, 100, 112},
                                           TakenCase{kBufferHeap, 0, 24}, TakenCase{kBufferHeap, 1, 24},
                                           TakenCase{kBufferHeap, 8, 24}, TakenCase{kBufferHeap, 9, 32},
                                           TakenCase{kBufferHeap, 100, 120}));

// ---- split or whole ------------------------------------------------------------

struct SplitCase {
  bool relocatable;
  int64_t freeSize;  // the free Fragment the request lands in
  int64_t total;
  bool split;
};

class HeapSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(HeapSplitTest, SplitsOnlyWhenMoreThanHeaderPlus32Remain) {
  const SplitCase& c = GetParam();
  HeapContext heaps(kSmallHeap, kSmallHeap);
  VirtualMemoryManager& heap = c.relocatable ? heaps.bufferHeap : heaps.objectHeap;
  const int32_t header = HeaderOf(c.relocatable);
  // Sized so that the block's total is exactly freeSize; once freed, it becomes a free Fragment of
  // that size.
  void* hole = heap.Malloc(c.freeSize - header);
  ASSERT_NE(heap.Malloc(1), nullptr);  // keeps the hole apart from the tail
  ASSERT_EQ(heap.Free(hole), 1);
  // Counted after the hole is freed, so the differences checked below belong to the second request
  // alone.
  const int32_t fragments = heap.GetFragmentCount();
  const int32_t used = heap.GetHeapUsed();

  void* p = heap.Malloc(c.total - header);
  // Best fit must prefer the hole to the much larger tail; otherwise the split rule would be
  // tested on the wrong Fragment.
  ASSERT_EQ(p, hole);
  // An unsplit Fragment is handed over whole, slack included. With a hole of 72 and a total of 32,
  // exactly 40 bytes would remain, which is not more than 40, so the block keeps 72 and reports 64
  // usable.
  const int64_t taken = c.split ? c.total : c.freeSize;
  EXPECT_EQ(heap.GetFragmentSize(p), taken - header);
  EXPECT_EQ(heap.GetHeapUsed(), used + taken);
  // A split turns one free Fragment into a used one and a free remainder, hence one more; taking
  // it whole only changes its state.
  EXPECT_EQ(heap.GetFragmentCount(), fragments + (c.split ? 1 : 0));
  EXPECT_EQ(heap.CheckHeap(), 0);
}

// The rows come in pairs one granule apart around the limit. In the object heap 80 - 32 leaves 48
// and splits, while 72 - 32 leaves 40 and does not; in the buffer heap 128 - 72 leaves 56 and
// splits, while 120 - 72 leaves 48 and does not. The last row of each heap is an exact fit with
// nothing left over.
INSTANTIATE_TEST_SUITE_P(Rule, HeapSplitTest,
                         ::testing::Values(
                             // object heap: split iff more than 40 bytes remain
                             SplitCase{kObjectHeap, 80, 32, true}, SplitCase{kObjectHeap, 72, 32, false},
                             SplitCase{kObjectHeap, 120, 72, true}, SplitCase{kObjectHeap, 112, 72, false},
                             SplitCase{kObjectHeap, 32, 32, false},
                             // buffer heap: split iff more than 48 bytes remain
                             SplitCase{kBufferHeap, 80, 24, true}, SplitCase{kBufferHeap, 72, 24, false},
                             SplitCase{kBufferHeap, 128, 72, true}, SplitCase{kBufferHeap, 120, 72, false},
                             SplitCase{kBufferHeap, 24, 24, false}));

// ---- best fit ------------------------------------------------------------------

struct BestFitCase {
  int64_t total;
  int32_t expectedHole;  // index into the holes, or -1 for the tail
};

class HeapBestFitTest : public ::testing::TestWithParam<BestFitCase> {};

TEST_P(HeapBestFitTest, SmallestFitLowestAddressOnTiesExactFitWins) {
  // Holes of 64, 48, 48 and 40 bytes in address order, guarded from each other.
  HeapContext heaps(kSmallHeap, kSmallHeap);
  VirtualMemoryManager& heap = heaps.objectHeap;
  const int64_t holeSizes[] = {64, 48, 48, 40};
  std::vector<void*> holes;
  for (int64_t size : holeSizes) {
    // Holes stay in use until the whole layout exists. Freed any earlier, one of them could be
    // chosen for a guard and the addresses would no longer follow holeSizes.
    holes.push_back(heap.Malloc(size - kObjectHeapHeaderBytes));
    ASSERT_NE(heap.Malloc(1), nullptr);
  }
  // A probe block learns the address that the tail would hand out. Freeing it joins it to the tail
  // again, and the last guard keeps the tail apart from the 40-byte hole.
  void* tailStart = heap.Malloc(1);
  ASSERT_EQ(heap.Free(tailStart), 1);
  for (void* h : holes) ASSERT_EQ(heap.Free(h), 1);

  const BestFitCase& c = GetParam();
  void* p = heap.Malloc(c.total - kObjectHeapHeaderBytes);
  EXPECT_EQ(p, c.expectedHole < 0 ? tailStart : holes[c.expectedHole]);
  EXPECT_EQ(heap.CheckHeap(), 0);
}

INSTANTIATE_TEST_SUITE_P(Choice, HeapBestFitTest,
                         ::testing::Values(BestFitCase{48, 1},    // two 48s: the lower one
                                           BestFitCase{40, 3},    // exact fit beats earlier larger ones
                                           BestFitCase{64, 0},    // exact at the head
                                           BestFitCase{56, 0},    // only the 64 fits
                                           BestFitCase{72, -1}));  // none of the holes

TEST(HeapBestFit, ManyHolesOfOneSizeAreTakenLowestAddressFirst) {
  for (bool relocatable : {kObjectHeap, kBufferHeap}) {
    SCOPED_TRACE(relocatable ? "buffer heap" : "object heap");
    HeapContext heaps(64 << 10, 64 << 10);
    VirtualMemoryManager& heap = relocatable ? heaps.bufferHeap : heaps.objectHeap;
    // Gives a total of 48 in both heaps, 40 + 8 or 32 + 16, so each later request fits a hole
    // exactly and only the address can decide between them.
    const int64_t payload = 48 - HeaderOf(relocatable);
    std::vector<void*> holes;
    for (int i = 0; i < 200; ++i) {
      holes.push_back(heap.Malloc(payload));
      ASSERT_NE(heap.Malloc(1), nullptr);  // guard
    }
    std::vector<void*> order = holes;
    // Freeing in an order unrelated to the addresses shows that the choice follows position in the
    // arena and not the order in which holes appeared. The fixed seed keeps the order repeatable.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (void* h : order) ASSERT_EQ(heap.Free(h), 1);
    for (void* h : holes) ASSERT_EQ(heap.Malloc(payload), h);
    EXPECT_EQ(heap.CheckHeap(), 0);
  }
}

// ---- coalescing ----------------------------------------------------------------

// Orders of freeing, and block sizes: up to 256 bytes a free left neighbour
// is found by its start, beyond that by its footer.
class HeapCoalesceTest : public ::testing::TestWithParam<std::tuple<std::vector<int>, int64_t>> {};

// Free runs among three adjacent blocks a, b, c (freed flags) as sizes.
std::vector<int64_t> ExpectedRuns(const bool freed[3], int64_t blockSize) {
  std::vector<int64_t> runs;
  // Length of the free run still open; a used block closes it. With 64-byte blocks, a and c freed
  // give {64, 64}, and freeing b as well gives {192}.
  int64_t run = 0;
  for (int i = 0; i < 3; ++i) {
    if (freed[i]) {
      run += blockSize;
    } else if (run) {
      runs.push_back(run);
      run = 0;
    }
  }
  // A run that reaches c has no used block after it to close it.
  if (run) runs.push_back(run);
  return runs;
}

TEST_P(HeapCoalesceTest, AdjacentFreeBlocksBecomeOneFragment) {
  for (bool relocatable : {kObjectHeap, kBufferHeap}) {
    SCOPED_TRACE(relocatable ? "buffer heap" : "object heap");
    HeapContext heaps(kSmallHeap, kSmallHeap);
    VirtualMemoryManager& heap = relocatable ? heaps.bufferHeap : heaps.objectHeap;
    const int64_t blockSize = std::get<1>(GetParam());
    void* blocks[3];
    for (void*& b : blocks) b = heap.Malloc(blockSize - HeaderOf(relocatable));
    ASSERT_NE(heap.Malloc(1), nullptr);  // guard: c does not touch the tail
    // Everything else is in use here, so the list holds only the tail. The guard keeps its size
    // fixed for the rest of the test, and address order keeps it last.
    const int64_t tail = FreeSizes(heap).back();

    bool freed[3] = {false, false, false};
    // Checking after each free, not only at the end, shows each kind of join on its own. In the
    // order 0, 2, 1 the list goes from one block to two separate ones, and the last free joins on
    // both sides at once into three block sizes.
    for (int index : std::get<0>(GetParam())) {
      ASSERT_EQ(heap.Free(blocks[index]), 1);
      freed[index] = true;
      std::vector<int64_t> expected = ExpectedRuns(freed, blockSize);
      expected.push_back(tail);
      EXPECT_EQ(FreeSizes(heap), expected);
      EXPECT_EQ(heap.GetFreeFragmentCount(), static_cast<int32_t>(expected.size()));
      EXPECT_EQ(heap.CheckHeap(), 0);
    }
    EXPECT_EQ(heap.GetFragmentCount(), 3);  // a+b+c, the guard, the tail
  }
}

// Covers the six possible orders. Of the sizes, 256 and 264 lie one granule apart on the two sides
// of the limit at which the left neighbour is found differently, and 64 and 320 lie further out on
// each side.
INSTANTIATE_TEST_SUITE_P(Orders, HeapCoalesceTest,
                         ::testing::Combine(::testing::Values(std::vector<int>{1, 0, 2}, std::vector<int>{0, 1, 2},
                                                              std::vector<int>{0, 2, 1}, std::vector<int>{1, 2, 0},
                                                              std::vector<int>{2, 0, 1}, std::vector<int>{2, 1, 0}),
                                            ::testing::Values(64, 256, 264, 320)));

TEST(HeapCoalesce, FreeingEverythingRestoresOneFragment) {
  HeapContext heaps(kSmallHeap, kSmallHeap);
  VirtualMemoryManager& heap = heaps.objectHeap;
  std::vector<void*> blocks;
  // Totals run from 32 to 320 and add up to 3376, so the 20 blocks fit in 4096 bytes and leave a
  // free tail after the last one.
  for (int i = 0; i < 20; ++i) blocks.push_back(heap.Malloc(8 + 16 * i));
  for (size_t i = 0; i < blocks.size(); i += 2) ASSERT_EQ(heap.Free(blocks[i]), 1);
  // The first pass leaves ten separate holes. Each free here has a free Fragment on both sides,
  // the last block having the tail on its right, so joins must work in both directions to end with
  // one Fragment.
  for (size_t i = 1; i < blocks.size(); i += 2) ASSERT_EQ(heap.Free(blocks[i]), 1);
  EXPECT_EQ(FreeSizes(heap), std::vector<int64_t>{kSmallHeap});
  EXPECT_EQ(heap.GetFragmentCount(), 1);
  EXPECT_EQ(heap.GetHeapUsed(), 0);
  // The peak is not lowered by frees, unlike the used counter, which is back at zero.
  EXPECT_GT(heap.GetHeapPeak(), 0);
  EXPECT_EQ(heap.CheckHeap(), 0);
}

// A used block's last word is whatever its owner wrote; freeing the block
// after it must not read it as a free neighbour's size. Blocks a, b, c of
// one size (64 bytes: b's start is in the start map's window; 320: only its
// last word is there to read), the word given in blocks of that size.
struct LookAlike {
  const char* what;
  // INT64_MAX here is a marker and not a factor; the test then uses it as the word itself.
  int64_t blocks;  // the word is blocks x the block size, plus
  int64_t bytes;
};

class HeapFooterLookAlikeTest : public ::testing::TestWithParam<std::tuple<int64_t, LookAlike>> {};

TEST_P(HeapFooterLookAlikeTest, UsedBlocksLastWordJoinsNothing) {
  const auto [blockSize, lookAlike] = GetParam();
  SCOPED_TRACE(lookAlike.what);
  for (bool relocatable : {kObjectHeap, kBufferHeap}) {
    SCOPED_TRACE(relocatable ? "buffer heap" : "object heap");
    HeapContext heaps(kSmallHeap, kSmallHeap);
    VirtualMemoryManager& heap = relocatable ? heaps.bufferHeap : heaps.objectHeap;
    const int64_t payload = blockSize - HeaderOf(relocatable);
    void* a = heap.Malloc(payload);
    void* b = heap.Malloc(payload);
    void* c = heap.Malloc(payload);
    ASSERT_NE(heap.Malloc(1), nullptr);  // guard
    const int64_t tail = FreeSizes(heap).back();
    ASSERT_EQ(heap.Free(a), 1);
    // Multiplying INT64_MAX by the block size would overflow a signed integer, so that row skips
    // the arithmetic. For 64-byte blocks the others give, for example, 128 (from c back to the
    // free a), 256 (before the arena, as c starts at 128) and 60 (not a multiple of 8).
    const int64_t word = lookAlike.blocks == INT64_MAX ? INT64_MAX : lookAlike.blocks * blockSize + lookAlike.bytes;
    // The last 8 bytes of b's payload lie directly before c's header, which is where a free
    // neighbour's footer would be read when c is freed.
    std::memcpy(Bytes(b) + payload - 8, &word, sizeof word);
    ASSERT_EQ(heap.Free(c), 1);
    // a and c stay separate although the word may point at a: b between them is still in use, and
    // a join here would swallow it.
    EXPECT_EQ(FreeSizes(heap), (std::vector<int64_t>{blockSize, blockSize, tail}));
    EXPECT_EQ(heap.CheckHeap(), 0);
    // Once b is really free, the same three blocks must join, so the refusal above did not lose
    // the boundaries.
    ASSERT_EQ(heap.Free(b), 1);
    EXPECT_EQ(FreeSizes(heap), (std::vector<int64_t>{3 * blockSize, tail}));
  }
}

INSTANTIATE_TEST_SUITE_P(Words, HeapFooterLookAlikeTest,
                         ::testing::Combine(::testing::Values(64, 320),
                                            ::testing::Values(LookAlike{"reaches the free block a", 2, 0},
                                                              LookAlike{"reaches b itself, which is used", 1, 0},
                                                              LookAlike{"before the arena", 4, 0},
                                                              LookAlike{"a negative size", -1, 0},
                                                              LookAlike{"not a whole granule", 1, -4},
                                                              LookAlike{"below the smallest Fragment", 0, 8},
                                                              LookAlike{"no size at all: it would name c", 0, 0},
                                                              LookAlike{"the largest word", INT64_MAX, 0})));

// ---- exhaustion ------------------------------------------------------------------

struct ExhaustionCase {
  bool relocatable;
  int64_t fill;     // payload first allocated (-1: nothing)
  int64_t request;  // then asked for
  const char* line;
  // In these rows, a total larger than the whole heap, or a negative one, asks for no collection,
  // since collecting could not make it fit; a request that would fit an emptier heap does.
  bool collects;    // whether the failing request asks for a collection
};

class HeapExhaustionTest : public ::testing::TestWithParam<ExhaustionCase> {};

TEST_P(HeapExhaustionTest, LogsTheFailureLinesAndReturnsNull) {
  const ExhaustionCase& c = GetParam();
  HeapContext heaps(kSmallHeap, kSmallHeap);
  VirtualMemoryManager& heap = c.relocatable ? heaps.bufferHeap : heaps.objectHeap;
  if (c.fill >= 0) {
    ASSERT_NE(heap.Malloc(c.fill), nullptr);
  }
  // Taken after the filling request, so the difference counts only the collections of the failing
  // one.
  const int32_t collections = heaps.objectManager.GetCollectionCount();
  LogLines log;
  EXPECT_EQ(heap.Malloc(c.request), nullptr);
  EXPECT_EQ(log.lines, (Lines{c.line, "Malloc failed", "stacktrace:"}));
  // In the stress build an object-heap request brings one collection of its own, on top of the one
  // a failure may ask for.
  const int32_t stressCollections = (kStressBuild && !c.relocatable) ? 1 : 0;
  EXPECT_EQ(heaps.objectManager.GetCollectionCount() - collections,
            (c.collects ? 1 : 0) + stressCollections);
  EXPECT_EQ(heap.CheckHeap(), 0);
}

// Totals in the lines can be traced by hand: 4000 + 8 = 4008 in use leaves 88 bytes, too few for
// 100 + 8 rounded to 112. The low 32 bits of 4294967304 are 8, which would look like a tiny
// request if the total were narrowed. INT64_MAX is reported at the largest value instead of
// wrapping, and -100 + 16 = -84 rounds up to -80.
INSTANTIATE_TEST_SUITE_P(
    Heaps, HeapExhaustionTest,
    ::testing::Values(
        ExhaustionCase{kObjectHeap, -1, 8192, "totalFragmentSizeNeeded=8200 m_heapUsed=0 m_heapSize=4096", false},
        ExhaustionCase{kObjectHeap, 4088, 1, "totalFragmentSizeNeeded=32 m_heapUsed=4096 m_heapSize=4096", true},
        ExhaustionCase{kObjectHeap, 4000, 100, "totalFragmentSizeNeeded=112 m_heapUsed=4008 m_heapSize=4096", true},
        ExhaustionCase{kBufferHeap, -1, 4081, "totalFragmentSizeNeeded=4104 m_heapUsed=0 m_heapSize=4096", false},
        ExhaustionCase{kBufferHeap, 4080, 1, "totalFragmentSizeNeeded=24 m_heapUsed=4096 m_heapSize=4096", true},
        // Sizes computed in 64 bits: no wrap to a small total.
        ExhaustionCase{kObjectHeap, -1, int64_t{1} << 32, "totalFragmentSizeNeeded=4294967304 m_heapUsed=0 m_heapSize=4096", false},
        ExhaustionCase{kBufferHeap, -1, INT64_MAX, "totalFragmentSizeNeeded=9223372036854775807 m_heapUsed=0 m_heapSize=4096", false},
        ExhaustionCase{kBufferHeap, -1, -100, "totalFragmentSizeNeeded=-80 m_heapUsed=0 m_heapSize=4096", false}));

TEST(HeapExhaustion, OwnerlessBlocksAreNeverMovedToMakeRoom) {
  // Every other 64-byte block freed: half the heap is free in 64-byte holes,
  // but nothing may move, so a 120-byte request fails.
  HeapContext heaps(kSmallHeap, kSmallHeap);
  VirtualMemoryManager& heap = heaps.bufferHeap;
  std::vector<void*> blocks;
  // 48 + 16 = 64, so 64 blocks tile the arena and leave no tail that could serve the later
  // request.
  for (int i = 0; i < kSmallHeap / 64; ++i) {
    blocks.push_back(heap.Malloc(48));
    std::memset(blocks.back(), i, 48);
  }
  // Frees 32 blocks, which leaves the 2048 bytes in use that the log line reports. No two holes
  // touch, so none of them can coalesce.
  for (size_t i = 0; i < blocks.size(); i += 2) ASSERT_EQ(heap.Free(blocks[i]), 1);
  LogLines log;
  EXPECT_EQ(heap.Malloc(100), nullptr);
  EXPECT_EQ(log.lines, (Lines{"totalFragmentSizeNeeded=120 m_heapUsed=2048 m_heapSize=4096",
                                "Malloc failed", "stacktrace:"}));
  // The blocks still in use must have kept both place and contents through the failed request;
  // each holds its own index as a fill byte, so a swap would show too.
  for (size_t i = 1; i < blocks.size(); i += 2) {
    EXPECT_EQ(heap.GetFragmentSize(blocks[i]), 48);
    EXPECT_TRUE(AllBytesAre(blocks[i], 48, static_cast<uint8_t>(i)));
  }
  EXPECT_EQ(heap.CheckHeap(), 0);
}

TEST(HeapConstruction, UnusableSizeLogsAndEveryRequestFails) {
  LogLines log;
  // 16 bytes is below the smallest object block of 32. The heap still constructs, reports a size
  // of 0, and the calls below must cope with having no usable arena.
  VirtualMemoryManager heap(16, false);
  EXPECT_EQ(log.lines, (Lines{"VirtualMemoryManager malloc failed", "stacktrace:"}));
  log.lines.clear();
  EXPECT_EQ(heap.Malloc(1), nullptr);
  EXPECT_EQ(log.lines, (Lines{"totalFragmentSizeNeeded=32 m_heapUsed=0 m_heapSize=0", "Malloc failed",
                                "stacktrace:"}));
  int probe = 0;
  EXPECT_FALSE(heap.Contains(&probe));
  EXPECT_EQ(heap.Free(&probe), 0);
  EXPECT_EQ(heap.CheckHeap(), 0);
}

// ---- refused frees ---------------------------------------------------------------

TEST(HeapFree, SecondFreeAndInteriorAddressesAreRefused) {
  for (bool relocatable : {kObjectHeap, kBufferHeap}) {
    SCOPED_TRACE(relocatable ? "buffer heap" : "object heap");
    HeapContext heaps(kSmallHeap, kSmallHeap);
    VirtualMemoryManager& heap = relocatable ? heaps.bufferHeap : heaps.objectHeap;
    void* a = heap.Malloc(64);
    void* b = heap.Malloc(64);
    ASSERT_EQ(heap.Free(a), 1);
    const int32_t freeCount = heap.GetFreeFragmentCount();
    LogLines log;
    // In turn: a block that is already free, an aligned address inside a used block, an unaligned
    // one, and the address of b's header instead of its payload.
    void* refused[] = {a, Bytes(b) + 8, Bytes(b) + 3, Bytes(b) - HeaderOf(relocatable)};
    for (void* p : refused) {
      log.lines.clear();
      EXPECT_EQ(heap.Free(p), 0);
      EXPECT_EQ(log.lines, (Lines{"Free: not a used block", "stacktrace:"}));
    }
    EXPECT_EQ(heap.GetFreeFragmentCount(), freeCount);
    EXPECT_EQ(heap.CheckHeap(), 0);
    // Outside the arena: nothing done, nothing said.
    log.lines.clear();
    int outside = 0;
    EXPECT_EQ(heap.Free(&outside), 0);
    EXPECT_TRUE(log.lines.empty());
    // The refused attempts must not have changed b's state: its proper address is still accepted.
    EXPECT_EQ(heap.Free(b), 1);
  }
}

// ---- object starts ---------------------------------------------------------------

TEST(HeapObjectStart, InteriorAddressesMapToTheirBlock) {
  HeapContext heaps(kSmallHeap, kSmallHeap);
  VirtualMemoryManager& heap = heaps.objectHeap;
  // Offsets that the probes rely on: a's header is at 0 and its payload at 8 to 47, b's header at
  // 48 and its payload at 56 to 255, and c's header at 256. So a + 40 is b's header and b + 200 is
  // c's.
  void* a = heap.Malloc(40);   // 48 bytes
  void* b = heap.Malloc(200);  // 208 bytes
  void* c = heap.Malloc(1);
  ASSERT_EQ(heap.Free(c), 1);
  struct Probe {
    const void* address;
    const void* start;
  } probes[] = {
      {a, a},
      {Bytes(a) + 39, a},
      {Bytes(a) + 40, nullptr},  // b's header: not inside any object
      {Bytes(a) - kObjectHeapHeaderBytes, nullptr},
      {Bytes(b) + 100, b},
      {Bytes(b) + 199, b},
      {Bytes(b) + 200, nullptr},  // where c's block began: free now
      {c, nullptr},
      {Bytes(c) + 500, nullptr},
  };
  // Guards the arithmetic of the table: if either block had received slack, the probes at the
  // payload ends would test other places.
  ASSERT_EQ(heap.GetFragmentSize(a), 40);
  ASSERT_EQ(heap.GetFragmentSize(b), 200);
  for (const Probe& p : probes) EXPECT_EQ(heap.FindObjectStart(p.address), p.start) << p.address;
  int outside = 0;
  EXPECT_EQ(heap.FindObjectStart(&outside), nullptr);
}

TEST(HeapObjectStart, FreedObjectKeepsItsClassIndexWord) {
  // The collector marks a freed object at payload+8; the free links avoid it.
  HeapContext heaps(kSmallHeap, kSmallHeap);
  VirtualMemoryManager& heap = heaps.objectHeap;
  void* before = heap.Malloc(24);
  void* object = heap.Malloc(24);
  void* after = heap.Malloc(24);
  const uint16_t mark = 0xFEEE;
  std::memcpy(Bytes(object) + 8, &mark, sizeof mark);
  ASSERT_EQ(heap.Free(object), 1);
  // The three frees exercise the mark in different situations: the object freed alone, then
  // swallowed by a Fragment starting to its left, then extended to the right and into the tail.
  // None of them may write to this word.
  ASSERT_EQ(heap.Free(before), 1);  // coalesces: object's header becomes interior
  ASSERT_EQ(heap.Free(after), 1);
  uint16_t seen;
  std::memcpy(&seen, Bytes(object) + 8, sizeof seen);
  EXPECT_EQ(seen, mark);
  EXPECT_EQ(heap.CheckHeap(), 0);
}

// ---- owners and defragmentation ---------------------------------------------------

struct FakeOwner {
  void* fields[16];
};

// Records the address of the field that holds the block, not the block's address alone. A pass
// that moves the block stores the new address through it, so the field must already point at the
// block and must stay in place while it is registered.
void Own(VirtualMemoryManager& heap, void** field) { heap.setFragmentRelocPointer(*field, field); }

TEST(HeapDefragment, MergePassMovesARunIntoAnotherHoleAndRewritesItsOwner) {
  // 16 owned blocks of 64 bytes tile the heap; the odd ones are freed, leaving
  // 64-byte holes. A 168-byte request needs a hole pair joined.
  constexpr int32_t kHeap = 1024;
  HeapContext heaps(kHeap, kHeap);
  VirtualMemoryManager& heap = heaps.bufferHeap;
  FakeOwner owner{};
  for (int i = 0; i < 16; ++i) {
    owner.fields[i] = heap.Malloc(48);
    ASSERT_NE(owner.fields[i], nullptr);
    Own(heap, &owner.fields[i]);
    std::memset(owner.fields[i], 0xA0 + i, 48);
  }
  void* original[16];
  // Kept apart because the owner fields are rewritten when blocks move and set to null when blocks
  // are freed.
  std::copy(std::begin(owner.fields), std::end(owner.fields), original);
  for (int i = 1; i < 16; i += 2) {
    ASSERT_EQ(heap.Free(owner.fields[i]), 1);
    owner.fields[i] = nullptr;
  }
  LogLines log;
  // 152 + 16 = 168 bytes. A single hole offers 64, but two holes and the block between them give
  // 192 once that block has moved out.
  void* big = heap.Malloc(152);
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(log.lines.empty());
  // Only here are addresses predictable: the stress build moves owned blocks before each buffer
  // request, so holes and blocks may already lie elsewhere.
  if (!kStressBuild) {
    // The first pair (holes 1 and 3) wins the tie; block 2 goes to hole 5.
    EXPECT_EQ(big, original[1]);
    EXPECT_EQ(owner.fields[2], original[5]);
    for (int i : {0, 4, 6, 8, 10, 12, 14}) EXPECT_EQ(owner.fields[i], original[i]);
  }
  // These checks hold wherever the blocks ended up: each survivor is reachable through its field,
  // still registered to it, unchanged, and clear of the new block.
  for (int i = 0; i < 16; i += 2) {
    SCOPED_TRACE(i);
    EXPECT_EQ(heap.GetOwner(owner.fields[i]), &owner.fields[i]);
    EXPECT_TRUE(AllBytesAre(owner.fields[i], 48, static_cast<uint8_t>(0xA0 + i)));
    EXPECT_TRUE(Bytes(owner.fields[i]) + 48 <= Bytes(big) || Bytes(owner.fields[i]) >= Bytes(big) + 152);
  }
  EXPECT_EQ(heap.CheckHeap(), 0);
}

// Buffer heap of 1024 bytes laid out as
//   [hole 256][x 64][y 64][z 64][hole 128][filler 448]
// where x, y, z are chosen per test: owned, owner-less or stale.
class CompactionLayout {
 public:
  static constexpr int32_t kHeap = 1024;
  explicit CompactionLayout(HeapContext& heaps) : heap(heaps.bufferHeap) {
    // Requests on a fresh arena are laid out one after another, so the totals 256, 3 x 64, 128 and
    // 448 add up to exactly 1024. Both holes are freed only after the filler is placed, or a later
    // request could have landed in them.
    void* low = heap.Malloc(240);
    for (void*& b : blocks) b = heap.Malloc(48);
    void* high = heap.Malloc(112);
    filler = heap.Malloc(432);
    for (int i = 0; i < 3; ++i) std::memset(blocks[i], 0xB0 + i, 48);
    lowHole = low;
    highHole = high;
    heap.Free(low);
    heap.Free(high);
  }
  // The heap keeps the addresses of these members, so the layout object must not be copied or
  // moved while its blocks are registered. `blocks` keeps the original addresses, while `fields`
  // follows the moves.
  void OwnAll() {
    for (int i = 0; i < 3; ++i) {
      fields[i] = blocks[i];
      Own(heap, &fields[i]);
    }
  }
  // Takes the address separately because block i may have moved; its fill byte identifies it
  // wherever it is.
  bool Intact(int i, void* at) const { return AllBytesAre(at, 48, static_cast<uint8_t>(0xB0 + i)); }

  VirtualMemoryManager& heap;
  void* blocks[3];
  void* fields[3] = {};
  void* filler;
  void* lowHole;
  void* highHole;
};

TEST(HeapDefragment, CompactionPassMovesFollowersOfTheLargestHole) {
  HeapContext heaps(CompactionLayout::kHeap, CompactionLayout::kHeap);
  CompactionLayout layout(heaps);
  layout.OwnAll();
  void* pinned = layout.blocks[2];
  // A null owner withdraws the registration, which pins z between the two holes, so they cannot
  // become one Fragment.
  heaps.bufferHeap.setFragmentRelocPointer(pinned, nullptr);  // z: owner-less
  layout.fields[2] = nullptr;
  LogLines log;
  // 376 bytes: the low hole plus x and y once they have moved into the high hole.
  void* p = heaps.bufferHeap.Malloc(360);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(log.lines.empty());
  // 360 + 16 = 376. The low hole offers 256, and x and y add 64 each, giving 384, while their 128
  // bytes fill the high hole exactly. The leftover of 8 is too small to split off.
  EXPECT_EQ(p, layout.lowHole);
  EXPECT_EQ(layout.fields[0], layout.highHole);
  EXPECT_EQ(layout.fields[1], Bytes(layout.highHole) + 64);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(layout.Intact(i, layout.fields[i]));
    EXPECT_EQ(heaps.bufferHeap.GetOwner(layout.fields[i]), &layout.fields[i]);
  }
  EXPECT_TRUE(layout.Intact(2, pinned));
  EXPECT_EQ(heaps.bufferHeap.CheckHeap(), 0);
}

struct PinCase {
  const char* name;
  bool stale;  // else owner-less
};

class HeapPinTest : public ::testing::TestWithParam<PinCase> {};

TEST_P(HeapPinTest, BlockThatCannotMoveStaysAndTheRequestFails) {
  // The unmovable block sits first behind the low hole: neither pass can grow it.
  HeapContext heaps(CompactionLayout::kHeap, CompactionLayout::kHeap);
  CompactionLayout layout(heaps);
  layout.OwnAll();
  void* other = nullptr;
  if (GetParam().stale) {
    // The heap still has this field on record for x, but the field no longer holds x's address.
    // Moving x would mean overwriting a value that now belongs to something else.
    layout.fields[0] = &other;  // reassigned without telling the heap
  } else {
    heaps.bufferHeap.setFragmentRelocPointer(layout.blocks[0], nullptr);
  }
  LogLines log;
  EXPECT_EQ(heaps.bufferHeap.Malloc(360), nullptr);
  // In use are the three 64-byte blocks and the 448-byte filler, 640 in total. The 384 free bytes
  // would cover 376 only if they were contiguous.
  Lines expected{"totalFragmentSizeNeeded=376 m_heapUsed=640 m_heapSize=1024", "Malloc failed",
                 "stacktrace:"};
  // The stale owner is reported while the passes try to make room, so its lines come before those
  // of the failed request.
  if (GetParam().stale) expected.insert(expected.begin(), {"stale buffer owner", "stacktrace:"});
  EXPECT_EQ(log.lines, expected);
  // The reassigned field must keep its new value; the heap may not write a block address over it.
  EXPECT_EQ(layout.fields[0], GetParam().stale ? static_cast<void*>(&other) : layout.blocks[0]);
  // Null in both cases: the owner-less block had its owner withdrawn above, and a stale owner is
  // dropped once it is found.
  EXPECT_EQ(heaps.bufferHeap.GetOwner(layout.blocks[0]), nullptr);
  EXPECT_TRUE(layout.Intact(0, layout.blocks[0]));
  if (!kStressBuild) {
    EXPECT_EQ(layout.fields[1], layout.blocks[1]);
    EXPECT_EQ(layout.fields[2], layout.blocks[2]);
  }
  for (int i = 1; i < 3; ++i) EXPECT_TRUE(layout.Intact(i, layout.fields[i]));
  EXPECT_EQ(heaps.bufferHeap.CheckHeap(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HeapPinTest,
                         ::testing::Values(PinCase{"ownerless", false}, PinCase{"stale", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeapOwners, RecordingRefusesNonBlocksAndOwnersInsideTheHeap) {
  HeapContext heaps(kSmallHeap, kSmallHeap);
  VirtualMemoryManager& heap = heaps.bufferHeap;
  void* block = heap.Malloc(64);
  void* inner = heap.Malloc(64);
  void* field = block;
  int outside = 0;
  struct {
    void* payload;
    void* owner;
  } refused[] = {{&outside, &field}, {Bytes(block) + 8, &field}, {block, inner}};
  LogLines log;
  for (const auto& r : refused) {
    log.lines.clear();
    heap.setFragmentRelocPointer(r.payload, r.owner);
    EXPECT_EQ(log.lines, (Lines{"setFragmentRelocPointer", "stacktrace:"}));
  }
  // The first block took part in two of the refused calls, once by an interior address and once
  // with a bad owner, and neither may have left a record.
  EXPECT_EQ(heap.GetOwner(block), nullptr);
  // The object heap has no owner word.
  void* object = heaps.objectHeap.Malloc(64);
  log.lines.clear();
  heaps.objectHeap.setFragmentRelocPointer(object, &field);
  EXPECT_EQ(log.lines, (Lines{"setFragmentRelocPointer", "stacktrace:"}));
  EXPECT_EQ(heaps.objectHeap.CheckHeap(), 0);
}

// ---- consistency tools -------------------------------------------------------------

TEST(HeapCheck, ReportsACorruptSizeAndRebuildKeepsAConsistentList) {
  HeapContext heaps(kSmallHeap, kSmallHeap);
  VirtualMemoryManager& heap = heaps.objectHeap;
  std::vector<void*> blocks;
  for (int i = 0; i < 12; ++i) {
    blocks.push_back(heap.Malloc(24 + 8 * i));
    std::memset(blocks.back(), 0, 24 + 8 * i);  // a misread header then reads size 0
  }
  // Blocks 1 and 2 are neighbours and join, so the list holds four entries: 40 + 48 = 88, then 72,
  // 104 and the tail of 3184.
  for (int i : {1, 2, 5, 9}) heap.Free(blocks[i]);
  const std::vector<int64_t> before = FreeSizes(heap);

  heap.RebuildFreeList();
  // Rebuilding must reproduce the same Fragments in the same order, neither losing an entry nor
  // splitting the joined pair.
  EXPECT_EQ(FreeSizes(heap), before);
  EXPECT_EQ(heap.CheckHeap(), 0);

  int64_t* header = reinterpret_cast<int64_t*>(Bytes(blocks[3]) - kObjectHeapHeaderBytes);
  // The size of a used block is kept negated in the header word, so subtracting 8 makes it larger.
  // A walk then lands 8 bytes past the start of block 4, in its zeroed payload, and reads a size
  // of 0.
  const int64_t saved = *header;
  *header = saved - 8;  // a used block claiming 8 more bytes
  LogLines log;
  EXPECT_GT(heap.CheckHeap(), 0);
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "fragment size error"), log.lines.end());
  *header = saved;
  // Restoring the one word is enough, which also shows that CheckHeap reported the damage without
  // altering the heap.
  EXPECT_EQ(heap.CheckHeap(), 0);
}

// ---- random run against a shadow model ------------------------------------------------

struct ShadowBlock {
  void* raw;      // owner-less blocks never move
  int32_t slot;   // owned blocks live wherever owners[slot] says; -1 if owner-less
  int64_t size;
  uint8_t fill;
};

// Holds the model shared by the random run and the churn run: a list of live blocks, and a table
// of owner slots that the heap writes through when it moves something.
class HeapRandomTest : public ::testing::TestWithParam<std::tuple<bool, uint32_t>> {
 protected:
  static constexpr int32_t kHeap = 64 << 10;
  static constexpr int32_t kSteps = kStressBuild ? 1500 : 4000;
  static constexpr int32_t kSlots = 512;

  // Has to be asked again after any call that may move blocks; an address kept across a
  // buffer-heap Malloc can be out of date.
  void* Where(const ShadowBlock& b) const { return b.slot < 0 ? b.raw : owners[b.slot]; }

  // Every live block intact, owned by what the model says, and accounted for.
  void Verify(const VirtualMemoryManager& heap, const std::vector<ShadowBlock>& live) {
    int64_t used = 0;
    std::set<void*> seen;
    for (const ShadowBlock& b : live) {
      void* at = Where(b);
      ASSERT_TRUE(seen.insert(at).second);
      // Greater is allowed, because an unsplit Fragment comes with slack. The sum below therefore
      // uses the size reported by the heap and not the requested one.
      ASSERT_GE(heap.GetFragmentSize(at), b.size);
      used += heap.GetFragmentSize(at) + heap.GetHeaderSize();
      ASSERT_TRUE(AllBytesAre(at, b.size, b.fill));
      if (heap.IsRelocatable()) {
        ASSERT_EQ(heap.GetOwner(at), b.slot < 0 ? nullptr : &owners[b.slot]);
      } else {
        // An address in the middle of the object must lead back to its start, which exercises the
        // lookup for each live block.
        ASSERT_EQ(heap.FindObjectStart(Bytes(at) + b.size / 2), at);
      }
    }
    ASSERT_EQ(used, heap.GetHeapUsed());
  }

  // Belongs to the fixture, so it outlives the heaps created in the test body, whose headers hold
  // addresses into it.
  void* owners[kSlots] = {};
};

TEST_P(HeapRandomTest, AgreesWithTheShadowModelAfterEveryStep) {
  const auto [relocatable, seed] = GetParam();
  HeapContext heaps(kHeap, kHeap);
  VirtualMemoryManager& heap = relocatable ? heaps.bufferHeap : heaps.objectHeap;
  std::mt19937 rng(seed);
  auto uniform = [&rng](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  std::vector<ShadowBlock> live;
  std::vector<int32_t> freeSlots;
  for (int32_t i = kSlots - 1; i >= 0; --i) freeSlots.push_back(i);
  LogLines log;  // failures are expected; keep them off stdout
  int32_t failures = 0;
  int32_t successes = 0;
  int32_t moves = 0;

  for (int32_t step = 0; step < kSteps; ++step) {
    SCOPED_TRACE(step);
    const bool allocate = live.empty() || uniform(0, 99) < 55;
    if (allocate) {
      const int64_t pick = uniform(0, 99);
      // Mostly small sizes: 70% up to 256 bytes, 25% up to 2048, and 5% up to a third of the heap
      // (21845), which makes failures and defragmentation likely.
      const int64_t size = pick < 70 ? uniform(1, 256) : pick < 95 ? uniform(257, 2048) : uniform(2049, kHeap / 3);
      // Positions before the request; comparing them with Where afterwards counts the blocks that
      // the request moved.
      std::vector<void*> before;
      for (const ShadowBlock& b : live) before.push_back(Where(b));
      void* p = heap.Malloc(size);
      for (size_t i = 0; i < live.size(); ++i) moves += Where(live[i]) != before[i] ? 1 : 0;
      if (!p) {
        ++failures;
        // Best fit is exhaustive and the passes never shrink their result, so
        // a failure means nothing free is large enough.
        for (const Fragment* f = heap.GetFreeListHead(); f; f = heap.GetNextFree(f)) {
          ASSERT_LT(f->size, heap.TotalFor(size));
        }
      } else {
        ++successes;
        ShadowBlock b{p, -1, size, static_cast<uint8_t>(uniform(1, 255))};
        std::memset(p, b.fill, static_cast<size_t>(size));
        // About four in five buffer blocks get an owner, and the rest stay pinned, so the passes
        // have to work around blocks that they may not move.
        if (relocatable && !freeSlots.empty() && uniform(0, 9) < 8) {
          b.slot = freeSlots.back();
          freeSlots.pop_back();
          owners[b.slot] = p;
          heap.setFragmentRelocPointer(p, &owners[b.slot]);
          // The owner slot is now the only place to find the block; clearing raw keeps an outdated
          // address from being used.
          b.raw = nullptr;
        }
        live.push_back(b);
      }
    } else {
      const size_t index = static_cast<size_t>(uniform(0, static_cast<int64_t>(live.size()) - 1));
      ShadowBlock b = live[index];
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
      // The address is looked up before the slot is cleared below, since for an owned block the
      // slot holds the only copy.
      ASSERT_EQ(heap.Free(Where(b)), 1);
      if (b.slot >= 0) {
        owners[b.slot] = nullptr;
        freeSlots.push_back(b.slot);
      }
    }
    // Emptied first so that, if CheckHeap finds something, the first line shown is its own and not
    // that of an earlier failed request.
    log.lines.clear();
    ASSERT_EQ(heap.CheckHeap(), 0) << (log.lines.empty() ? "" : log.lines.front());
    // A fatal assertion inside Verify returns only from Verify; this wrapper makes it end the run
    // at the step where it happened.
    ASSERT_NO_FATAL_FAILURE(Verify(heap, live));
  }
  // The run must have exercised both outcomes.
  EXPECT_GT(failures, 0);
  EXPECT_GT(successes, kSteps / 4);
  if (relocatable) {
    EXPECT_GT(moves, 0);  // the defragmentation passes ran
  } else {
    // Object-heap addresses are stable, so not one request in the run may have changed a live
    // block's place.
    EXPECT_EQ(moves, 0);
  }
}

// Fixed seeds make a failing step repeatable with the same standard library; another library's
// distributions may draw a different sequence from the same seed.
INSTANTIATE_TEST_SUITE_P(Seeds, HeapRandomTest,
                         ::testing::Combine(::testing::Values(kObjectHeap, kBufferHeap),
                                            ::testing::Values(1u, 20240611u, 777u)));

// Long churn: hundreds of thousands of requests of mixed sizes on both sides
// of the index's exact range, frees in random order, batch frees, explicit
// defragmentation and rebuilds of the free list. Every request's choice is
// checked against the list walk by the heap itself, in every build, and the
// first disagreement fails the step it happens in; the contents, owners and
// free space are checked against the model.
class HeapChurnTest : public HeapRandomTest {
 protected:
  static constexpr int32_t kChurnHeap = 256 << 10;
  // The stress build moves every owned block before each buffer request.
  static int32_t Steps(bool relocatable) { return kStressBuild && relocatable ? 20000 : 300000; }
  // A full check walks the heap and compares the contents of each live block, so it runs only now
  // and then; the counts returned by frees and the choices are still checked at the steps between.
  static constexpr int32_t kVerifyEvery = 2000;

  int64_t DrawSize(std::mt19937& rng) {
    auto uniform = [&rng](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
    const int64_t pick = uniform(0, 99);
    if (pick < 70) return uniform(1, 256);
    // Straddles the index's exact limit on purpose, so requests fall on both sides of it. The last
    // range starts at that limit and therefore needs it to be no more than 16384, a sixteenth of
    // the heap.
    if (pick < 95) return uniform(257, FreeBlockIndex::kExactLimit + 512);
    return uniform(FreeBlockIndex::kExactLimit, kChurnHeap / 16);
  }
};

TEST_P(HeapChurnTest, LongRandomChurnKeepsTheModelAndTheIndex) {
  const auto [relocatable, seed] = GetParam();
  HeapContext heaps(kChurnHeap, kChurnHeap);
  VirtualMemoryManager& heap = relocatable ? heaps.bufferHeap : heaps.objectHeap;
  // Makes the heap compare its own choice with a list walk at each request; a disagreement reaches
  // the test as a log line that the filter below does not accept.
  heap.SetChoiceCheck(true);
  std::mt19937 rng(seed);
  auto uniform = [&rng](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  std::vector<ShadowBlock> live;
  std::vector<int32_t> freeSlots;
  for (int32_t i = kSlots - 1; i >= 0; --i) freeSlots.push_back(i);
  LogLines log;
  int32_t failures = 0;
  // Only a request that nothing can serve may log, and only its failure lines.
  auto onlyFailureLines = [&log]() {
    for (const std::string& line : log.lines) {
      if (line != "Malloc failed" && line != "stacktrace:" && line.rfind("totalFragmentSizeNeeded=", 0) != 0) {
        return ::testing::AssertionFailure() << line;
      }
    }
    log.lines.clear();
    return ::testing::AssertionSuccess();
  };
  // Drops a live block from the model; answers where it is.
  auto release = [&](size_t index) {
    ShadowBlock b = live[index];
    // Read before the slot is cleared, because for an owned block the address exists only there.
    // The returned address stays valid as long as nothing moves blocks before the caller frees it.
    void* at = Where(b);
    // Filling the gap with the last entry avoids shifting the list; its order carries no meaning
    // here.
    live[index] = live.back();
    live.pop_back();
    if (b.slot >= 0) {
      owners[b.slot] = nullptr;
      freeSlots.push_back(b.slot);
    }
    return at;
  };

  const int32_t steps = Steps(relocatable);
  for (int32_t step = 0; step < steps; ++step) {
    // Out of 1000 draws, 560 allocate, 425 free one block and 3 free a batch. In the buffer heap
    // 10 defragment and 2 rebuild the list; in the object heap those 12 all rebuild it.
    const int64_t op = uniform(0, 999);
    if (live.empty() || op < 560) {
      const int64_t size = DrawSize(rng);
      void* p = heap.Malloc(size);
      if (!p) {
        ++failures;
        for (const Fragment* f = heap.GetFreeListHead(); f; f = heap.GetNextFree(f)) {
          ASSERT_LT(f->size, heap.TotalFor(size)) << "step " << step;
        }
        continue;
      }
      ShadowBlock b{p, -1, size, static_cast<uint8_t>(uniform(1, 255))};
      std::memset(p, b.fill, static_cast<size_t>(size));
      if (relocatable && !freeSlots.empty() && uniform(0, 9) < 8) {
        b.slot = freeSlots.back();
        freeSlots.pop_back();
        owners[b.slot] = p;
        heap.setFragmentRelocPointer(p, &owners[b.slot]);
        b.raw = nullptr;
      }
      live.push_back(b);
    } else if (op < 985) {
      void* at = release(static_cast<size_t>(uniform(0, static_cast<int64_t>(live.size()) - 1)));
      ASSERT_EQ(heap.Free(at), 1) << "step " << step;
    } else if (op < 988) {
      std::vector<void*> batch;
      for (int64_t n = uniform(1, 64); n > 0 && !live.empty(); --n) {
        // Each victim leaves the model as it is picked, so a batch holds no address twice and the
        // count returned must equal its size.
        batch.push_back(release(static_cast<size_t>(uniform(0, static_cast<int64_t>(live.size()) - 1))));
      }
      ASSERT_EQ(heap.FreeBatch(batch.data(), static_cast<int32_t>(batch.size())), static_cast<int32_t>(batch.size()));
    } else if (op < 998 && relocatable) {
      // Takes a total and not a payload size, hence TotalFor. Blocks may move here without a
      // request; the model needs no update because it reads owned addresses through their slots.
      heap.Defragment(heap.TotalFor(DrawSize(rng)));
    } else {
      heap.RebuildFreeList();
    }
    if (!log.lines.empty()) {
      ASSERT_TRUE(onlyFailureLines()) << "step " << step;
    }
    if (step % kVerifyEvery == 0 || step == steps - 1) {
      SCOPED_TRACE(step);
      ASSERT_EQ(heap.CheckHeap(), 0) << (log.lines.empty() ? "" : log.lines.front());
      ASSERT_NO_FATAL_FAILURE(Verify(heap, live));
    }
  }
  EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HeapChurnTest,
                         ::testing::Combine(::testing::Values(kObjectHeap, kBufferHeap),
                                            ::testing::Values(5u, 31337u)));

// Two heaps fed the same requests: one takes the quick path, the other has
// every choice checked against the list walk. Most requests are freed at once,
// which undoes the take the index still holds; the others are freed later,
// one by one, in batches or the sweep's way. Both must hand out the same
// blocks and keep the same free list.
class HeapTwinTest : public ::testing::TestWithParam<std::tuple<bool, uint32_t>> {
 protected:
  static constexpr int32_t kTwinHeap = 256 << 10;
  static constexpr int32_t kSteps = kStressBuild ? 20000 : 200000;
  static constexpr int32_t kCheckEvery = 997;
};

TEST_P(HeapTwinTest, TheQuickPathAndTheCheckedWalkHandOutTheSameBlocks) {
  const auto [relocatable, seed] = GetParam();
  HeapContext quickHeaps(kTwinHeap, kTwinHeap);
  HeapContext checkedHeaps(kTwinHeap, kTwinHeap);
  VirtualMemoryManager& quick = relocatable ? quickHeaps.bufferHeap : quickHeaps.objectHeap;
  VirtualMemoryManager& checked = relocatable ? checkedHeaps.bufferHeap : checkedHeaps.objectHeap;
  quick.SetChoiceCheck(false);
  checked.SetChoiceCheck(true);
  auto* quickBase = static_cast<const uint8_t*>(quick.GetArena());
  auto* checkedBase = static_cast<const uint8_t*>(checked.GetArena());
  // The two arenas lie at different addresses, so positions are compared relative to each base. A
  // failed request gives -1, which makes two failures equal and a single failure a mismatch.
  auto offset = [](const void* p, const uint8_t* base) { return p ? static_cast<const uint8_t*>(p) - base : -1; };
  std::mt19937 rng(seed);
  auto uniform = [&rng](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  auto drawSize = [&]() {
    const int64_t pick = uniform(0, 99);
    return pick < 90 ? uniform(1, 256) : pick < 98 ? uniform(257, 6000) : uniform(6000, kTwinHeap / 8);
  };
  struct Twin {
    void* quick;
    void* checked;
  };
  // Raw addresses are enough: no owner is recorded in this test, so the blocks stay pinned in the
  // buffer heap too.
  std::vector<Twin> live;
  auto takeRandom = [&]() {
    const auto i = static_cast<size_t>(uniform(0, static_cast<int64_t>(live.size()) - 1));
    const Twin t = live[i];
    live[i] = live.back();
    live.pop_back();
    return t;
  };
  auto sameFreeList = [&]() {
    std::vector<std::pair<int64_t, int64_t>> a;
    std::vector<std::pair<int64_t, int64_t>> b;
    for (const Fragment* f = quick.GetFreeListHead(); f; f = quick.GetNextFree(f)) a.emplace_back(offset(f, quickBase), f->size);
    for (const Fragment* f = checked.GetFreeListHead(); f; f = checked.GetNextFree(f)) b.emplace_back(offset(f, checkedBase), f->size);
    return a == b;
  };
  LogLines log;
  for (int32_t step = 0; step < kSteps; ++step) {
    const int64_t op = uniform(0, 99);
    if (live.empty() || op < 70) {
      const int64_t size = drawSize();
      Twin t{quick.Malloc(size), checked.Malloc(size)};
      // Checked before anything is freed, so the first differing choice stops the run at its own
      // step, before the two layouts drift apart.
      ASSERT_EQ(offset(t.quick, quickBase), offset(t.checked, checkedBase)) << "step " << step;
      // The offsets are equal at this point, so the checked heap has failed as well and there is
      // nothing to keep.
      if (!t.quick) continue;
      std::memset(t.quick, 0x3C, static_cast<size_t>(size));
      // Draws below 40 free the block straight away, 40 of the 70 that normally allocate; this is
      // the take-and-undo case. Draws from 40 up keep it for a later free.
      if (op < 40) {
        ASSERT_EQ(quick.Free(t.quick), 1);
        ASSERT_EQ(checked.Free(t.checked), 1);
      } else {
        live.push_back(t);
      }
    } else if (op < 96) {
      const Twin t = takeRandom();
      ASSERT_EQ(quick.Free(t.quick), 1);
      ASSERT_EQ(checked.Free(t.checked), 1);
    } else if (op < 98) {
      std::vector<void*> a;
      std::vector<void*> b;
      for (int64_t n = uniform(1, 40); n > 0 && !live.empty(); --n) {
        const Twin t = takeRandom();
        a.push_back(t.quick);
        b.push_back(t.checked);
      }
      const auto count = static_cast<int32_t>(a.size());
      if (op == 96) {
        ASSERT_EQ(quick.FreeBatch(a.data(), count), count);
        ASSERT_EQ(checked.FreeBatch(b.data(), count), count);
      } else {
        // The whole group is detached before any of it is freed, in the same order on both heaps,
        // as FreeDetached expects blocks that have already been taken out.
        for (int32_t i = 0; i < count; ++i) {
          ASSERT_TRUE(quick.DetachForBatch(a[static_cast<size_t>(i)]));
          ASSERT_TRUE(checked.DetachForBatch(b[static_cast<size_t>(i)]));
        }
        ASSERT_EQ(quick.FreeDetached(a.data(), count), count);
        ASSERT_EQ(checked.FreeDetached(b.data(), count), count);
      }
    } else {
      quick.RebuildFreeList();
      checked.RebuildFreeList();
    }
    // Counters are cheap enough to compare at each step and narrow down where the heaps part; the
    // lists themselves are walked only at intervals and once after the loop.
    ASSERT_EQ(quick.GetHeapUsed(), checked.GetHeapUsed()) << "step " << step;
    ASSERT_EQ(quick.GetFragmentCount(), checked.GetFragmentCount()) << "step " << step;
    ASSERT_EQ(quick.GetFreeFragmentCount(), checked.GetFreeFragmentCount()) << "step " << step;
    if (step % kCheckEvery == 0) {
      ASSERT_TRUE(sameFreeList()) << "step " << step;
      ASSERT_EQ(quick.CheckHeap(), 0) << "step " << step;
      ASSERT_EQ(checked.CheckHeap(), 0) << "step " << step;
    }
    // Only failed requests may log.
    for (const std::string& line : log.lines) {
      ASSERT_TRUE(line == "Malloc failed" || line == "stacktrace:" || line.rfind("totalFragmentSizeNeeded=", 0) == 0)
          << "step " << step << ": " << line;
    }
    log.lines.clear();
  }
  EXPECT_TRUE(sameFreeList());
}

INSTANTIATE_TEST_SUITE_P(Seeds, HeapTwinTest,
                         ::testing::Combine(::testing::Values(kObjectHeap, kBufferHeap),
                                            ::testing::Values(3u, 4242u)));

#if CVL_GC_STRESS
// ---- the stress compaction ------------------------------------------------------------

// Every byte of a vacated payload faults; without the sanitizer, the bytes
// past the heap's own links carry the moved-from mark.
bool LooksMovedFrom(const uint8_t* p, size_t n) {
#if defined(__SANITIZE_ADDRESS__)
  for (size_t i = 0; i < n; ++i) {
    if (!__asan_address_is_poisoned(p + i)) return false;
  }
  return true;
#else
  // The first three pointer-sized words of a freed payload are skipped because the heap's own
  // links may overwrite the mark there. Callers must pass at least that many bytes, as n - kLinks
  // is unsigned; with 8-byte pointers, 200 bytes leave 176 to compare.
  constexpr size_t kLinks = 3 * sizeof(void*);
  return AllBytesAre(p + kLinks, static_cast<int64_t>(n - kLinks), kMovedFromFill);
#endif
}

TEST(HeapCompactAll, MovesOwnedBlocksRewritesOwnersAndPoisonsTheOldPlace) {
  HeapContext heaps(kSmallHeap, kSmallHeap);
  VirtualMemoryManager& heap = heaps.bufferHeap;
  void* fields[4];
  void* original[4];
  for (int i = 0; i < 4; ++i) {
    fields[i] = heap.Malloc(200);
    std::memset(fields[i], 0xC0 + i, 200);
    original[i] = fields[i];
  }
  void* ownerless = heap.Malloc(200);
  std::memset(ownerless, 0x11, 200);
  for (int i = 0; i < 3; ++i) Own(heap, &fields[i]);
  void* elsewhere = nullptr;
  Own(heap, &fields[3]);
  // Saved before the field is reassigned, since afterwards nothing else in the test knows where
  // this block lies.
  void* staleBlock = fields[3];
  fields[3] = &elsewhere;  // stale: must stay put

  LogLines log;
  // Five blocks are live but only three may move: one has no owner, and one has an owner field
  // that no longer points to it.
  EXPECT_EQ(heap.CompactAll(), 3);
  EXPECT_EQ(log.lines, (Lines{"stale buffer owner", "stacktrace:"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(fields[i], original[i]);
    EXPECT_TRUE(AllBytesAre(fields[i], 200, static_cast<uint8_t>(0xC0 + i)));
    EXPECT_EQ(heap.GetOwner(fields[i]), &fields[i]);
    EXPECT_TRUE(LooksMovedFrom(Bytes(original[i]), 200)) << i;
  }
  EXPECT_TRUE(AllBytesAre(ownerless, 200, 0x11));
  EXPECT_EQ(heap.GetFragmentSize(ownerless), 200);
  // The block with the stale owner still has its contents at the old address, so it was neither
  // moved nor marked as vacated.
  EXPECT_TRUE(AllBytesAre(staleBlock, 200, 0xC3));
  EXPECT_EQ(heap.CheckHeap(), 0);
  // The poisoned places are handed out again normally.
  for (int i = 0; i < 12; ++i) {
    void* p = heap.Malloc(200);
    if (!p) break;
    // Writing the full payload is the point: under the sanitizer, a place handed out while still
    // poisoned would fault here.
    std::memset(p, 0, 200);
  }
  EXPECT_EQ(heap.CheckHeap(), 0);
}

TEST(HeapCompactAll, TheAllocationThatMovesABlockNeverTakesItsOldPlace) {
  // One owned block and a hole of its size before it: without the hold, the
  // request would take the place the block just left.
  HeapContext heaps(kSmallHeap, kSmallHeap);
  VirtualMemoryManager& heap = heaps.bufferHeap;
  void* hole = heap.Malloc(200);
  void* field = heap.Malloc(200);
  ASSERT_NE(heap.Malloc(1), nullptr);  // keeps the tail apart
  std::memset(field, 0x5A, 200);
  Own(heap, &field);
  ASSERT_EQ(heap.Free(hole), 1);
  // Copied because the request below may rewrite field through its registered address.
  void* stale = field;

  void* p = heap.Malloc(200);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(field, stale);
  // The vacated place fits the request exactly and would otherwise be a natural choice. Keeping it
  // out of this one allocation means that an outdated pointer to the moved block cannot end up
  // reading the new block instead.
  EXPECT_NE(p, stale);
  EXPECT_TRUE(AllBytesAre(field, 200, 0x5A));
  EXPECT_TRUE(LooksMovedFrom(Bytes(stale), 200));
  EXPECT_EQ(heap.CheckHeap(), 0);
}
#endif

}  // namespace
