// The memory dump put in a file through File and DataOutputStream: the bytes
// arrive whole, across the writer's pieces, and a file that cannot be opened
// is reported.

#include "classlib/java_lang/memory_dump_file.h"

#include "runtime/memory_dump.h"
#include "stream_test_support.h"

namespace stream_test {
namespace {

class MemoryDumpFileTest : public FolderTest {
 protected:
  void TearDown() override {
    SetMemoryDumpWriter(nullptr);
    FolderTest::TearDown();
  }
};

TEST_F(MemoryDumpFileTest, BytesReachTheFileWhole) {
  // More than two of the writer's pieces, and every byte value.
  std::vector<uint8_t> bytes(9000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  EXPECT_TRUE(WriteMemoryDumpFile("memdump.dat", bytes.data(), bytes.size()));
  EXPECT_EQ(Get(Real("memdump.dat")), std::string(bytes.begin(), bytes.end()));
  // Written again, the file is replaced, not appended to.
  EXPECT_TRUE(WriteMemoryDumpFile("memdump.dat", bytes.data(), 3));
  EXPECT_EQ(Get(Real("memdump.dat")), std::string(bytes.begin(), bytes.begin() + 3));
}

TEST_F(MemoryDumpFileTest, DumpMemoryWritesTheSnapshotToMemdumpDat) {
  SetMemoryDumpWriter(&WriteMemoryDumpFile);
  String* kept = Str(u"a String long enough for the buffer heap");
  ByteArray* block = BytesOf({1, 2, 3});
  ASSERT_TRUE(kept && block);
  const std::vector<uint8_t> expected = rt->manager.BuildMemoryDump();
  rt->manager.DumpMemory();
  EXPECT_EQ(log.Take(), Lines{});
  EXPECT_EQ(Get(Real("memdump.dat")), std::string(expected.begin(), expected.end()));
}

TEST_F(MemoryDumpFileTest, AFileThatCannotBeOpenedIsReported) {
  SetInstallFolder("");  // every path refused
  const uint8_t bytes[] = {1, 2};
  EXPECT_FALSE(WriteMemoryDumpFile("memdump.dat", bytes, sizeof bytes));
  const Lines lines = log.Take();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(Lines(lines.end() - 2, lines.end()), Logged({"memdump.dat: cannot open it for writing"}));
}

}  // namespace
}  // namespace stream_test
