// The older best-fit allocator: split threshold, merging on free, exhaustion
// and refused second frees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "heap_test_support.h"
#include "runtime/cmemory.h"

namespace {

using heap_test::LogLines;
using Lines = std::vector<std::string>;

constexpr int32_t kArena = 4096;
// An untouched arena is one free block, so a single header is all that is missing from it.
constexpr int64_t kWholeFree = kArena - kCMemoryHeaderBytes;

TEST(CMemory, SplitsOnlyWhenAtLeast257BytesRemain) {
  CMemory memory;
  ASSERT_TRUE(memory.Init(kArena));
  EXPECT_EQ(memory.GetFreeBytes(), kWholeFree);
  // n = 1 needs 16 bytes: plenty remains, so the rest is split off.
  void* small = memory.Malloc(1);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(memory.GetFreeBytes(), kWholeFree - 16 - kCMemoryHeaderBytes);
  memory.Free(small);
  EXPECT_EQ(memory.GetFreeBytes(), kWholeFree);
  EXPECT_EQ(memory.GetFreeBlockCount(), 1);
  // A request leaving 256 bytes takes the whole block.
  void* most = memory.Malloc(static_cast<int32_t>(kWholeFree - 256 - 8));
  ASSERT_NE(most, nullptr);
  // 256 is one byte short of what a split needs, so the remainder goes with the block and the free
  // list is empty.
  EXPECT_EQ(memory.GetFreeBlockCount(), 0);
  memory.Free(most);
  EXPECT_EQ(memory.GetFreeBytes(), kWholeFree);
}

TEST(CMemory, FreedNeighboursMergeAndPayloadsAreZeroed) {
  // Between them the orders join a freed block to the one after it, to the one before it, and to
  // both at once.
  const int orders[][3] = {{1, 0, 2}, {0, 2, 1}, {2, 1, 0}};
  for (const auto& order : orders) {
    CMemory memory;
    ASSERT_TRUE(memory.Init(kArena));
    void* blocks[3];
    for (void*& b : blocks) {
      b = memory.Malloc(500);
      ASSERT_NE(b, nullptr);
      auto* bytes = static_cast<uint8_t*>(b);
      EXPECT_TRUE(std::all_of(bytes, bytes + 500, [](uint8_t x) { return x == 0; }));
      // Writing all 500 bytes would expose a payload that overlaps the next block, through that
      // block's zero check or the merges later.
      std::memset(b, 0x5A, 500);
    }
    for (int index : order) memory.Free(blocks[index]);
    EXPECT_EQ(memory.GetFreeBlockCount(), 1);
    EXPECT_EQ(memory.GetFreeBytes(), kWholeFree);
  }
}

TEST(CMemory, ExhaustionAndSecondFreesAreLogged) {
  CMemory memory;
  ASSERT_TRUE(memory.Init(kArena));
  void* a = memory.Malloc(400);
  void* b = memory.Malloc(400);
  void* c = memory.Malloc(400);
  LogLines log;
  // A request as large as the arena cannot fit, since a header takes part of it.
  EXPECT_EQ(memory.Malloc(kArena), nullptr);
  EXPECT_EQ(log.lines, (Lines{"CMemory::Malloc", "stacktrace:"}));
  memory.Free(a);
  memory.Free(c);  // merges with the free tail
  // The two second frees are refused on different paths: a is the first free block, while c has
  // been swallowed by the tail.
  struct {
    void* block;
    const char* line;
  } again[] = {{a, "<= m_pMemHead"}, {c, "add to tail"}};
  for (const auto& r : again) {
    log.lines.clear();
    memory.Free(r.block);
    EXPECT_EQ(log.lines, (Lines{r.line, "stacktrace:"}));
  }
  memory.Free(b);
  EXPECT_EQ(memory.GetFreeBlockCount(), 1);
  EXPECT_EQ(memory.GetFreeBytes(), kWholeFree);
}

TEST(CMemory, SecondFreeBetweenFreeBlocksIsRefused) {
  CMemory memory;
  ASSERT_TRUE(memory.Init(kArena));
  void* blocks[5];
  // Blocks 1, 3 and 4 stay allocated, so block 2 merges neither with block 0 nor with the tail.
  for (void*& b : blocks) b = memory.Malloc(300);
  memory.Free(blocks[0]);
  memory.Free(blocks[2]);
  LogLines log;
  memory.Free(blocks[2]);
  EXPECT_EQ(log.lines, (Lines{"pAfter != null", "stacktrace:"}));
  EXPECT_EQ(memory.GetFreeBlockCount(), 3);  // 0, 2 and the tail
}

}  // namespace
