// The memory diagnostics over the listed objects: the estimate, the report's
// exact lines and the bytes of "memdump.dat".

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "managed_test_support.h"
#include "runtime/memory_dump.h"

namespace managed_test {
namespace {

// A heap small enough to write its whole dump out by hand.
constexpr int32_t kTinyHeapBytes = 512;

class MemoryReportTest : public ManagedTest {
 protected:
  void TearDown() override {
    SetMemoryDumpWriter(nullptr);
    ManagedTest::TearDown();
  }
  void UseTinyHeaps() {
    rt.reset();  // the old context is put back before the new one is set
    rt = std::make_unique<ManagedRuntime>(kTinyHeapBytes, kTinyHeapBytes);
  }
};

// The expected file, spelled out in the layout's own terms. The host is
// taken as 64-bit little-endian (native words and addresses below).
class Expected {
 public:
  void BigInt32(uint32_t v) { Bytes({v >> 24, v >> 16, v >> 8, v}); }
  void BigUint16(uint32_t v) { Bytes({v >> 8, v}); }
  void Int32(uint32_t v) { Bytes({v, v >> 8, v >> 16, v >> 24}); }
  void Address(const void* p) {
    const uint64_t v = reinterpret_cast<uintptr_t>(p);
    for (int shift = 0; shift < 64; shift += 8) m_bytes.push_back(static_cast<uint8_t>(v >> shift));
  }
  void Name(const char* name) {
    BigUint16(static_cast<uint32_t>(std::strlen(name)));
    for (const char* c = name; *c; ++c) m_bytes.push_back(static_cast<uint8_t>(*c));
  }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }

 private:
  void Bytes(std::initializer_list<uint32_t> values) {
    for (uint32_t v : values) m_bytes.push_back(static_cast<uint8_t>(v));
  }
  std::vector<uint8_t> m_bytes;
};

bool LittleEndian64() {
  const uint16_t one = 1;
  uint8_t first;
  std::memcpy(&first, &one, 1);
  return sizeof(void*) == 8 && first == 1;
}

// The offset of the first byte where the two differ (the shorter's size if
// one is a prefix of the other).
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

const uint8_t* At(const void* base, int32_t offset) { return static_cast<const uint8_t*>(base) + offset; }

TEST_F(MemoryReportTest, DumpOfATinyHeapFollowsTheLayout) {
  if (!LittleEndian64()) GTEST_SKIP() << "the expectation is written for a 64-bit little-endian host";
  UseTinyHeaps();
  // Record sizes on this host: String 64, ByteArray 24, StringBuffer 32 bytes,
  // each after the object heap's 8-byte header.
  static_assert(sizeof(String) == 64 && sizeof(ByteArray) == 24 && sizeof(StringBuffer) == 32);
  String* text = NewString("ab");        // inline units: storage outside the buffer heap
  ByteArray* bytes = NewByteArray(3);    // a 24-byte buffer-heap block
  StringBuffer* empty = New<StringBuffer>();  // no block yet: no storage
  ASSERT_TRUE(text && bytes && empty);
  const void* objectArena = rt->objectHeap.GetArena();
  const void* bufferArena = rt->bufferHeap.GetArena();
  ASSERT_EQ(static_cast<const void*>(text), At(objectArena, 8));
  ASSERT_EQ(bytes->data, At(bufferArena, 16));

  Expected e;
  e.BigInt32(113);
  for (int32_t i = 0; i < kClassCount; ++i) e.Name(GetClassName(i));
  e.BigInt32(3);
  // String: record of 8 + 64 bytes, units in the record itself.
  e.Int32(k_String), e.Address(text), e.Int32(72), e.Int32(0), e.Int32(1);
  e.Address(text->m_inline), e.Int32(0xFFFFFFFF), e.Int32(4);
  // ByteArray: record of 8 + 24, elements in a block of 16 + 8.
  e.Int32(k_ByteArray), e.Address(bytes), e.Int32(32), e.Int32(0), e.Int32(1);
  e.Address(bytes->data), e.Int32(24), e.Int32(3);
  e.Int32(k_StringBuffer), e.Address(empty), e.Int32(40), e.Int32(0), e.Int32(0);
  // One free Fragment per heap: the rest behind the blocks.
  e.BigInt32(1), e.Address(At(objectArena, 144 + 8)), e.Int32(512 - 144);
  e.BigInt32(1), e.Address(At(bufferArena, 24 + 16)), e.Int32(512 - 24);

  const std::vector<uint8_t> dump = rt->manager.BuildMemoryDump();
  // The class names' start, checked apart from the registry's own text.
  const uint8_t head[] = {0, 0, 0, 0x71, 0, 6, 'O', 'b', 'j', 'e', 'c', 't', 0, 5, 'C', 'l', 'a', 's', 's'};
  ASSERT_GE(dump.size(), sizeof head);
  EXPECT_EQ(std::vector<uint8_t>(dump.begin(), dump.begin() + sizeof head),
            std::vector<uint8_t>(head, head + sizeof head));
  EXPECT_EQ(dump.size(), e.bytes().size());
  EXPECT_EQ(FirstDifference(dump, e.bytes()), dump.size()) << "first differing byte";
}

TEST_F(MemoryReportTest, ReportAndEstimateOfATinyHeap) {
  UseTinyHeaps();
  const ProgramStatics program = {1000, nullptr, nullptr};
  rt->context.m_program = &program;
  String* text = NewString("ab");
  ByteArray* bytes = NewByteArray(3);
  StringBuffer* empty = New<StringBuffer>();
  ASSERT_TRUE(text && bytes && empty);
  // 8 per object, plus the String's 2 units and the array's 3 bytes.
  EXPECT_EQ(rt->manager.GetMemoryUsage(), 3 * 8 + 2 + 3);
  rt->manager.PrintMemoryReport();
  // Payload bytes plus the same additions, by class index.
  const int32_t stringBytes = static_cast<int32_t>(sizeof(String)) + 2;
  const int32_t bufferBytes = static_cast<int32_t>(sizeof(StringBuffer));
  const int32_t arrayBytes = static_cast<int32_t>(sizeof(ByteArray)) + 3;
  EXPECT_EQ(log.Take(), (Lines{"Memory allocation:", "\tString: " + std::to_string(stringBytes) + " (1)",
                               "\tStringBuffer: " + std::to_string(bufferBytes) + " (1)",
                               "\tByteArray: " + std::to_string(arrayBytes) + " (1)", "\tStaticClass: 1000",
                               "\tTOTAL: " + std::to_string(stringBytes + bufferBytes + arrayBytes + 1000) +
                                   " (3)"}));
  rt->context.m_program = nullptr;
}

TEST_F(MemoryReportTest, EstimateCountsElementsOfTheIntegerAndReferenceArraysOnly) {
  struct Row {
    Object* array;
    int32_t added;
  };
  const Row rows[] = {
      {NewIntArray(5), 5 * 4},
      {NewCharArray(3), 3 * 2},
      {NewLong64Array(2), 2 * 8},
      {NewObjectArray(k_Object, 2), 2 * static_cast<int32_t>(sizeof(Object*))},
      {NewFloatArray(5), 0},
      {NewDoubleArray(5), 0},
  };
  int32_t expected = 0;
  for (const Row& r : rows) {
    ASSERT_NE(r.array, nullptr);
    expected += 8 + r.added;
  }
  EXPECT_EQ(rt->manager.GetMemoryUsage(), expected);
}

// A writer that keeps what it was given.
std::vector<uint8_t> g_written;
std::string g_writtenName;
bool g_writerSucceeds = true;
bool KeepDump(const char* name, const uint8_t* bytes, size_t size) {
  g_writtenName = name;
  g_written.assign(bytes, bytes + size);
  return g_writerSucceeds;
}

TEST_F(MemoryReportTest, DumpMemoryHandsTheBytesToTheInstalledWriter) {
  String* text = NewString("kept");
  ASSERT_NE(text, nullptr);
  rt->manager.DumpMemory();
  EXPECT_EQ(log.Take(), Logged({"memdump.dat: no file writer installed"}));

  SetMemoryDumpWriter(&KeepDump);
  g_writerSucceeds = true;
  rt->manager.DumpMemory();
  EXPECT_EQ(g_writtenName, "memdump.dat");
  EXPECT_EQ(g_written, rt->manager.BuildMemoryDump());
  EXPECT_EQ(log.Take(), Lines{});

  g_writerSucceeds = false;
  rt->manager.DumpMemory();
  EXPECT_EQ(log.Take(), Logged({"memdump.dat: not written"}));
}

}  // namespace
}  // namespace managed_test
