// Raw allocation over the two heaps: zeroing, the system-allocator fallback and
// its cap, object registration, owner recording and the null-block reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "heap_test_support.h"
#include "runtime/object_manager.h"
#include "runtime/raw_memory.h"
#include "runtime/runtime_context.h"
#include "runtime/virtual_memory_manager.h"

namespace {

using heap_test::HeapContext;
using heap_test::kCollectionsPerFailedMalloc;
using heap_test::LogLines;
using Lines = std::vector<std::string>;

// Size of each of the two heaps. 64 x 1024 = 65536 is spelled out as m_heapSize in the expected
// log lines, so a change here has to be carried into those strings.
constexpr int32_t kHeap = 64 << 10;

// The caller must own at least n readable bytes at p. An n of 0 checks nothing and returns true.
bool AllZero(const void* p, int64_t n) {
  auto* b = static_cast<const uint8_t*>(p);
  return std::all_of(b, b + n, [](uint8_t x) { return x == 0; });
}

// Leaves a dirty block of `size` behind in `heap`, so that a later block of the
// same size lands on non-zero bytes.
void Dirty(VirtualMemoryManager& heap, int64_t size) {
  void* p = heap.Malloc(size);
  // A failed ASSERT returns from this helper only; the calling test goes on, although its block
  // may then not land on dirty bytes.
  ASSERT_NE(p, nullptr);
  std::memset(p, 0xAB, static_cast<size_t>(size));
  ASSERT_EQ(heap.Free(p), 1);
}

class RawMemoryTest : public ::testing::Test {
 protected:
  // Built anew for each test, so the checks on used bytes can count from 0.
  HeapContext heaps{kHeap, kHeap};
};

TEST_F(RawMemoryTest, CvlMallocGivesZeroedBufferHeapBlocks) {
  // Without the dirty block first, the bytes could be zero by luck and the check on zeroing would
  // prove little.
  Dirty(heaps.bufferHeap, 300);
  void* p = cvl_malloc(300);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(heaps.bufferHeap.Contains(p));
  EXPECT_TRUE(AllZero(p, 300));
  cvl_free(p);
  EXPECT_EQ(heaps.bufferHeap.GetHeapUsed(), 0);
}

TEST_F(RawMemoryTest, FallbackToTheSystemAllocatorIsZeroedAndFreed) {
  LogLines log;
  void* p = cvl_malloc(100000);
  ASSERT_NE(p, nullptr);
  // A block needs 16 bytes beyond its payload: 100000 + 16 = 100016, more than the 65536 of the
  // heap. The heap logs its failure first, and only then is the system allocator tried, so a
  // successful call still leaves these lines.
  EXPECT_EQ(log.lines, (Lines{"totalFragmentSizeNeeded=100016 m_heapUsed=0 m_heapSize=65536",
                                "Malloc failed", "stacktrace:"}));
  EXPECT_FALSE(heaps.bufferHeap.Contains(p));
  EXPECT_FALSE(heaps.objectHeap.Contains(p));
  EXPECT_TRUE(AllZero(p, 100000));
  log.lines.clear();
  cvl_free(p);  // back to the system allocator: the leak checker would see it otherwise
  EXPECT_TRUE(log.lines.empty());
}

struct RefusedSize {
  const char* name;
  int64_t size;
  const char* firstLine;
};

class RawMemoryRefusedTest : public ::testing::TestWithParam<RefusedSize> {};

TEST_P(RawMemoryRefusedTest, CorruptSizesReachNoAllocator) {
  HeapContext heaps(kHeap, kHeap);
  LogLines log;
  EXPECT_EQ(cvl_malloc(GetParam().size), nullptr);
  // The heap's failure comes first, then cvl_malloc's own report, because the fallback is refused
  // as well.
  EXPECT_EQ(log.lines, (Lines{GetParam().firstLine, "Malloc failed", "stacktrace:",
                                "cvl_malloc returned null", "stacktrace:"}));
}

// The totals are the size plus 16, rounded up to a multiple of 8: 67108865 + 16 = 67108881 becomes
// 67108888. For -1 the total is 15, rounded to 16, which would fit an empty heap, so it is the
// size itself that must be refused and not the total.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RawMemoryRefusedTest,
    ::testing::Values(
        RefusedSize{"AboveTheCap", (int64_t{64} << 20) + 1,
                    "totalFragmentSizeNeeded=67108888 m_heapUsed=0 m_heapSize=65536"},
        RefusedSize{"Terabyte", int64_t{1} << 40, "totalFragmentSizeNeeded=1099511627792 m_heapUsed=0 m_heapSize=65536"},
        RefusedSize{"Negative", -1, "totalFragmentSizeNeeded=16 m_heapUsed=0 m_heapSize=65536"}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST without the fixture, so no heaps are installed. The first assertion stops the test
// if a context is still set from elsewhere.
TEST(RawMemoryNoContext, SystemAllocatorServesAndFreesWithoutHeaps) {
  ASSERT_EQ(GetRuntimeContext(), nullptr);
  void* p = cvl_malloc(64);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 64));
  cvl_free(p);
  LogLines log;
  // Object blocks come from the object heap alone, so without a context there is nothing to serve
  // them, while cvl_malloc above still succeeds.
  EXPECT_EQ(AllocObject(32, 0), nullptr);
  EXPECT_EQ(log.lines, (Lines{"Malloc returned null", "stacktrace:"}));
}

TEST_F(RawMemoryTest, NullBlocksAreReportedAndNothingIsFreed) {
  LogLines log;
  cvl_free(nullptr);
  EXPECT_EQ(log.lines, (Lines{"cvl_free null", "stacktrace:"}));
  log.lines.clear();
  deleteMemory(nullptr);
  // deleteMemory reports the null and then hands it on to cvl_free, which reports it again.
  EXPECT_EQ(log.lines, (Lines{"deleteMemory null", "stacktrace:", "cvl_free null", "stacktrace:"}));
}

TEST_F(RawMemoryTest, FreeingEitherHeapsBlocksTwiceNeverReachesTheSystemAllocator) {
  void* buffer = cvl_malloc(40);
  void* object = AllocObject(40, 0);
  ASSERT_NE(buffer, nullptr);
  ASSERT_NE(object, nullptr);
  cvl_free(buffer);
  deleteMemory(object);
  EXPECT_EQ(heaps.bufferHeap.GetHeapUsed(), 0);
  EXPECT_EQ(heaps.objectHeap.GetHeapUsed(), 0);
  LogLines log;
  // Both addresses still lie inside a heap after the first free, so the heap that contains them
  // takes the call and rejects it. Passing them to the system allocator would hand it memory it
  // never gave out.
  cvl_free(buffer);
  cvl_free(object);
  EXPECT_EQ(log.lines, (Lines{"Free: not a used block", "stacktrace:", "Free: not a used block",
                                "stacktrace:"}));
  EXPECT_EQ(heaps.bufferHeap.CheckHeap() + heaps.objectHeap.CheckHeap(), 0);
}

TEST_F(RawMemoryTest, AllocObjectZeroesAndRegisters) {
  Dirty(heaps.objectHeap, 48);
  void* object = AllocObject(48, 0);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(heaps.objectHeap.Contains(object));
  EXPECT_TRUE(AllZero(object, 48));
  ASSERT_EQ(heaps.objectManager.GetObjectCount(), 1);
  EXPECT_EQ(heaps.objectManager.GetObject(0), object);
  // An address 20 bytes into the block is resolved back to the block's start.
  EXPECT_EQ(heaps.objectHeap.FindObjectStart(static_cast<uint8_t*>(object) + 20), object);
}

TEST_F(RawMemoryTest, AllocObjectRawIsABufferBlockAndUnregistered) {
  // A second argument of 1 asks for raw memory: the block comes from the buffer heap, the object
  // manager does not list it, and the caller frees it with cvl_free.
  void* raw = AllocObject(48, 1);
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(heaps.bufferHeap.Contains(raw));
  EXPECT_EQ(heaps.objectManager.GetObjectCount(), 0);
  cvl_free(raw);
}

TEST_F(RawMemoryTest, AllocObjectFailureRegistersNothingAndHasNoFallback) {
  // The largest payload that fits, the whole heap less one header, brings m_heapUsed to 65536 and
  // leaves no room for even a small object.
  ASSERT_NE(heaps.objectHeap.Malloc(kHeap - kObjectHeapHeaderBytes), nullptr);  // full
  // Read after the heap has been filled, so that the difference below counts only the collections
  // run by the failing AllocObject.
  const int32_t collections = heaps.objectManager.GetCollectionCount();
  LogLines log;
  EXPECT_EQ(AllocObject(16, 0), nullptr);
  EXPECT_EQ(log.lines, (Lines{"totalFragmentSizeNeeded=32 m_heapUsed=65536 m_heapSize=65536",
                                "Malloc failed", "stacktrace:", "Malloc returned null", "stacktrace:"}));
  EXPECT_EQ(heaps.objectManager.GetObjectCount(), 0);
  EXPECT_EQ(heaps.objectManager.GetCollectionCount() - collections, kCollectionsPerFailedMalloc);
}

struct ArrayCase {
  const char* name;
  int32_t elementSize;
  int32_t length;
  bool served;
  Lines lines;
};

class AllocArrayDataTest : public ::testing::TestWithParam<ArrayCase> {};

TEST_P(AllocArrayDataTest, ElementStorage) {
  const ArrayCase& c = GetParam();
  HeapContext heaps(kHeap, kHeap);
  LogLines log;
  void* data = AllocArrayData(c.elementSize, c.length);
  EXPECT_EQ(data != nullptr, c.served);
  // A null result comes in two kinds. A length of 0 or less is silent, while an element size of 0
  // or a product that is too large is reported. The element size of 0 is turned down before the
  // heap is asked, so no size line appears for it.
  EXPECT_EQ(log.lines, c.lines);
  if (data) {
    // One factor is widened first so the product is computed in 64 bits.
    EXPECT_TRUE(AllZero(data, int64_t{c.elementSize} * c.length));
    cvl_free(data);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AllocArrayDataTest,
    ::testing::Values(
        ArrayCase{"Ints", 4, 10, true, {}},
        ArrayCase{"EmptyIsNull", 4, 0, false, {}},
        ArrayCase{"NegativeLengthIsNull", 2, -3, false, {}},
        ArrayCase{"LargerThanTheHeapFallsBack", 8, 10000, true,
                  {"totalFragmentSizeNeeded=80016 m_heapUsed=0 m_heapSize=65536", "Malloc failed", "stacktrace:"}},
        // 8 x 0x20000001 would be 8 bytes in 32-bit arithmetic.
        ArrayCase{"OverflowingProductIsRefused", 8, 0x20000001, false,
                  {"totalFragmentSizeNeeded=4294967320 m_heapUsed=0 m_heapSize=65536", "Malloc failed", "stacktrace:",
                   "cvl_malloc returned null", "allocBuffer=null", "stacktrace:"}},
        ArrayCase{"BadElementSizeIsRefused", 0, 10, false,
                  {"cvl_malloc returned null", "allocBuffer=null", "stacktrace:"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RawMemoryTest, SetBufferRelocPointerRecordsTheFieldOfABufferBlockOnly) {
  struct Holder {
    void* data;
    void* other;
  } holder{};
  holder.data = AllocArrayData(4, 16);
  SetBufferRelocPointer(nullptr, &holder.data);
  // The owner on record is the address of the field that holds the pointer, not the object around
  // it or the block itself.
  EXPECT_EQ(heaps.bufferHeap.GetOwner(holder.data), &holder.data);

  // Null and system-allocator blocks have nothing to record, silently.
  LogLines log;
  SetBufferRelocPointer(nullptr, &holder.other);
  holder.other = cvl_malloc(100000);
  // Drops the lines the heap logged before falling back for 100000 bytes, so the next check sees
  // only what SetBufferRelocPointer says.
  log.lines.clear();
  SetBufferRelocPointer(nullptr, &holder.other);
  EXPECT_TRUE(log.lines.empty());
  // A field holding null is accepted in silence, but a missing field address is a caller's mistake
  // and is logged.
  SetBufferRelocPointer(nullptr, nullptr);
  EXPECT_EQ(log.lines, (Lines{"SetBufferRelocPointer: no field", "stacktrace:"}));
  cvl_free(holder.other);
  cvl_free(holder.data);
}

}  // namespace
