// The File class and the native file streams in a temporary installation
// folder: round trips, the logged checks with their exact texts, replacing
// writes that leave the old content when they fail, and the natives around.

#include <sys/stat.h>
#include <unistd.h>

#include "classlib/java_io/read_stream_fully.h"
#include "classlib/java_util/vector.h"
#include "classlib/javax_microedition_io/file.h"
#include "platform/natives/file_natives.h"
#include "classlib/javax_microedition_io/file_streams.h"
#include "stream_test_support.h"

namespace stream_test {
namespace {

// The tests reach one file by two names: FileNamed goes through the File class with an
// installation path, while Real gives the path that Put and Get use directly. This lets a test
// check the streams against the disk itself.
class FileStreamTest : public FolderTest {
 protected:
  static javax_microedition_io_File* FileNamed(const std::u16string& name) {
    return NewFile(InstallPathString(name));
  }
  // The cast is unchecked and passes null through, so callers test the result before using it when
  // the open may have failed.
  static FileInputStream* OpenIn(javax_microedition_io_File* file) {
    return static_cast<FileInputStream*>(file->openInputStream());
  }
  static FileOutputStream* OpenOut(javax_microedition_io_File* file) {
    return static_cast<FileOutputStream*>(file->openOutputStream());
  }
  // Open descriptors of this process.
  static int32_t OpenDescriptors() {
    // The iterator holds a descriptor on the folder it lists, and that one is counted too. It is
    // there in each call, so compare two results and do not read one as an exact number.
    int32_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      (void)entry;
      ++n;
    }
    return n;
  }
};

TEST_F(FileStreamTest, FilePathIsLowerCasedAsciiOnly) {
  // The letters A to Z change, but U+00C4 keeps its case although it has a lower-case form.
  javax_microedition_io_File* file = NewFile(Str(u"\\Program Files\\X\u00C4Y.DAT"));
  EXPECT_EQ(Text(file->path), u"\\program files\\x\u00C4y.dat");
  // A null name is logged and still gives a usable File object.
  javax_microedition_io_File* none = NewFile(nullptr);
  EXPECT_EQ(Text(none->path), u"");
  EXPECT_EQ(log.Take(), Logged({"File: null path"}));
}

TEST_F(FileStreamTest, WrittenBytesReadBack) {
  javax_microedition_io_File* file = FileNamed(u"Save.DAT");
  FileOutputStream* out = OpenOut(file);
  ASSERT_NE(out, nullptr);
  // The native stream carries the class index of the abstract stream class, not one of its own.
  EXPECT_EQ(ClassIndexOf(out), k_java_io_OutputStream);
  // 0x141 & 0xFF is 0x41, the letter 'A'.
  Done(out->write(0x141));  // the low 8 bits
  ByteArray* block = BytesOf({'x', 'b', 'c', 'd', 'y'});
  // Offset 1 and length 3 take "bcd" and leave out the 'x' and 'y' at the ends.
  Done(out->write(block, 1, 3));
  Done(out->write(BytesOf({0x00, 0xFF})));
  Done(out->close());
  EXPECT_FALSE(out->IsOpen());
  // The length is given because the content has a 0 byte inside: four letters, 0x00 and 0xFF make
  // 6 bytes.
  EXPECT_EQ(Get(Real("save.dat")), std::string("Abcd\0\xFF", 6));

  EXPECT_TRUE(file->exists());
  EXPECT_EQ(file->length(), 6);
  FileInputStream* in = OpenIn(file);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(ClassIndexOf(in), k_java_io_InputStream);
  EXPECT_EQ(Value(in->available()), 6);
  EXPECT_EQ(Value(in->read()), 'A');
  ByteArray* b = NewByteArray(8);
  EXPECT_EQ(Value(in->read(b, 2, 0)), 0);
  EXPECT_EQ(Value(in->available()), 5) << "an empty read leaves the position";
  // Six bytes are asked for and five remain, so the read is short. They land at indexes 2 to 6;
  // the 0 at index 5 comes from the file, those at 0 and 1 are untouched.
  EXPECT_EQ(Value(in->read(b, 2, 6)), 5);
  EXPECT_EQ(Prefix(b, 7), (ByteVector{0, 0, 'b', 'c', 'd', 0, 0xFF}));
  EXPECT_EQ(Value(in->read()), -1);
  EXPECT_EQ(Value(in->read(b, 0, 1)), -1);
  EXPECT_EQ(Value(in->read(b)), -1);
  Done(in->close());
  Done(in->close());  // a second close does nothing
  EXPECT_EQ(TakePending(), kNothingPending);
}

TEST_F(FileStreamTest, SkipMarkAndReset) {
  Put(Real("seq.bin"), ByteVector{10, 11, 12, 13, 14, 15});
  FileInputStream* in = OpenIn(FileNamed(u"seq.bin"));
  ASSERT_NE(in, nullptr);
  EXPECT_TRUE(in->markSupported());
  EXPECT_EQ(Value(in->skip(0)), 0);
  EXPECT_EQ(Value(in->skip(-1)), -1);
  EXPECT_EQ(log.Take(), Logged({"bytes >= 0"}));
  EXPECT_EQ(Value(in->read()), 10) << "a refused skip moves nothing";
  // The limit of 0 does not end the mark: three more bytes are read and reset still returns to
  // position 1.
  in->mark(0);
  EXPECT_EQ(Value(in->read()), 11);
  EXPECT_EQ(Value(in->read()), 12);
  EXPECT_EQ(Value(in->read()), 13);
  Done(in->reset());
  EXPECT_EQ(Value(in->read()), 11);
  EXPECT_EQ(Value(in->skip(100)), 100) << "a skip past the end answers the count asked";
  // The position really moves past the end: reset to 1, one read to 2, then 100 more gives 102.
  // The difference is not cut to 0, so available answers -96.
  EXPECT_EQ(Value(in->available()), 6 - 102);
  EXPECT_EQ(Value(in->read()), -1);
}

TEST_F(FileStreamTest, ChecksAreLoggedAndStopShort) {
  Put(Real("data.bin"), ByteVector{1, 2, 3});
  FileInputStream* in = OpenIn(FileNamed(u"data.bin"));
  ASSERT_NE(in, nullptr);
  ByteArray* b = NewByteArray(2);
  EXPECT_EQ(Value(in->read(b, -1, 1)), -1);
  EXPECT_EQ(Value(in->read(b, 1, 2)), -1);
  EXPECT_EQ(Value(in->read(nullptr, 0, 1)), -1);
  // The second read fails because 1 + 2 exceeds the length 2. A null buffer is reported with the
  // same text as a range that is too long.
  EXPECT_EQ(log.Take(), Logged({"off >= 0", "off + len <= buf->length", "off + len <= buf->length"}));
  EXPECT_EQ(Value(in->read()), 1) << "refused reads took nothing";
  Done(in->close());
  EXPECT_EQ(Value(in->read()), -1);
  EXPECT_EQ(Value(in->read(b)), -1);
  EXPECT_EQ(Value(in->read(b, 0, 1)), -1);
  EXPECT_EQ(Value(in->available()), 0);
  // One report for each of the four calls on the closed stream; the reads answer -1 but available
  // answers 0.
  EXPECT_EQ(log.Take(), Logged({"FileInputStream::ensureOpen", "FileInputStream::ensureOpen",
                                "FileInputStream::ensureOpen", "FileInputStream::ensureOpen"}));

  FileOutputStream* out = OpenOut(FileNamed(u"out.bin"));
  ASSERT_NE(out, nullptr);
  Done(out->write(b, -1, 1));
  Done(out->write(b, 0, 3));
  Done(out->write(b, 0, -1));
  Done(out->flush());
  // Three writes give two reports: a length of -1 passes both checks, since 0 - 1 is not above 2,
  // and writes nothing.
  EXPECT_EQ(log.Take(), Logged({"off >= 0", "off + len <= buf->length"}))
      << "flush on an open stream logs nothing";
  Done(out->close());
  Done(out->flush());
  Done(out->write(1));
  Done(out->write(b, 0, 1));
  Done(out->write(b));
  EXPECT_EQ(log.Take(), Logged({"failed", "failed", "failed", "failed"}));
  EXPECT_EQ(Get(Real("out.bin")), "");
}

TEST_F(FileStreamTest, MissingFileMessages) {
  javax_microedition_io_File* file = FileNamed(u"nothing.dat");
  EXPECT_FALSE(file->exists());
  EXPECT_EQ(file->openInputStream(), nullptr);
  // Opening adds a second report to the missing-file one, and readAll below gives the same pair;
  // length gives just the first.
  EXPECT_EQ(log.Take(), Logged({"file does not exists", "failed"}));
  EXPECT_EQ(file->length(), 0);
  EXPECT_EQ(log.Take(), Logged({"file does not exists"}));
  MayThrow<ByteArray*> all = file->readAll();
  EXPECT_EQ(Value(std::move(all)), nullptr);
  EXPECT_EQ(log.Take(), Logged({"file does not exists", "failed"}));
}

TEST_F(FileStreamTest, TruncateCreatesOrEmpties) {
  javax_microedition_io_File* file = FileNamed(u"store.rms");
  // The first call finds no file and creates it; the second, further down, finds content and cuts
  // it to nothing.
  EXPECT_TRUE(file->truncate());
  EXPECT_TRUE(file->exists());
  EXPECT_EQ(file->length(), 0);
  Put(Real("store.rms"), "records");
  EXPECT_TRUE(file->truncate());
  EXPECT_EQ(Get(Real("store.rms")), "");
}

TEST_F(FileStreamTest, ReplacingWriteKeepsOldContentUntilClose) {
  Put(Real("game.sav"), "old save");
  javax_microedition_io_File* file = FileNamed(u"game.sav");
  FileOutputStream* out = OpenOut(file);
  ASSERT_NE(out, nullptr);
  Done(out->write(BytesOf({'n', 'e', 'w'})));
  Done(out->flush());
  // Written bytes stay apart from the real file until close, so a reader sees the old content or
  // the new, not a mixture.
  EXPECT_EQ(Get(Real("game.sav")), "old save") << "neither the open nor flush touches the file";
  Done(out->close());
  EXPECT_EQ(Get(Real("game.sav")), "new");
}

TEST_F(FileStreamTest, FailedWriteLeavesTheOldContent) {
  Put(Real("game.sav"), "old save");
  FileOutputStream* out = OpenOut(FileNamed(u"game.sav"));
  ASSERT_NE(out, nullptr);
  FileFaults faults;
  // Room for two of the four bytes makes the write fail partway, the case in which writing in
  // place would have damaged the save.
  faults.bytesBeforeNoSpace = 2;
  SetFileFaultsForTest(faults);
  Done(out->write(BytesOf({'n', 'e', 'w', '!'})));
  Done(out->close());
  Lines expected = {"file write failed: game.sav: No space left on device"};
  // Logged may give several lines for one report, so they are appended after the host's own line.
  for (const std::string& line : Logged({"failed"})) expected.push_back(line);
  EXPECT_EQ(log.Take(), expected) << "the failure is reported, not hidden";
  EXPECT_EQ(Get(Real("game.sav")), "old save");

  // A failed sync is a failure too.
  faults = FileFaults{};
  // The data itself can be written this time; the sync alone fails, and that must also stop the
  // replacement.
  faults.failSync = true;
  SetFileFaultsForTest(faults);
  FileOutputStream* again = OpenOut(FileNamed(u"game.sav"));
  Done(again->write('x'));
  Done(again->close());
  expected = {"file sync failed: game.sav: Input/output error"};
  for (const std::string& line : Logged({"failed"})) expected.push_back(line);
  EXPECT_EQ(log.Take(), expected);
  EXPECT_EQ(Get(Real("game.sav")), "old save");
}

TEST_F(FileStreamTest, FinalizeClosesTheFiles) {
  Put(Real("a.bin"), "abc");
  int32_t before = OpenDescriptors();
  FileInputStream* in = OpenIn(FileNamed(u"a.bin"));
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(OpenDescriptors(), before + 1);
  in->finalize();
  EXPECT_FALSE(in->IsOpen());
  EXPECT_EQ(OpenDescriptors(), before);

  FileOutputStream* out = OpenOut(FileNamed(u"b.bin"));
  ASSERT_NE(out, nullptr);
  Done(out->write('z'));
  // No close comes first, so finalize itself has to complete the replacement as close would.
  out->finalize();
  EXPECT_FALSE(out->IsOpen());
  EXPECT_EQ(Get(Real("b.bin")), "z") << "finalize puts the written content in place";
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(FileStreamTest, PathsOutsideTheFolderAreMissingFiles) {
  // The file really exists one level above the folder, so a false answer from exists comes from
  // the refusal and not from a missing file.
  Put(m_folder + "/../cvl-outside.bin", "secret");
  struct Refusal {
    std::u16string name;
    const char* line;
  };
  const Refusal cases[] = {
      {u"..\\cvl-outside.bin",
       R"(file path refused (separator in the file name): "\program files\corvanel\thornveil\..\cvl-outside.bin")"},
      {u"x\u012Fy",
       R"(file path refused (unit above 0xFF): "\program files\corvanel\thornveil\x\u012Fy")"},
  };
  for (const Refusal& c : cases) {
    javax_microedition_io_File* file = FileNamed(c.name);
    EXPECT_FALSE(file->exists());
    EXPECT_EQ(log.Take(), Lines{c.line});
  }
  // The file lies outside the test's own folder, so the test removes it itself.
  std::filesystem::remove(m_folder + "/../cvl-outside.bin");
}

TEST_F(FileStreamTest, ReadAllAndReadStreamFully) {
  ByteVector content;
  // Neighbouring bytes differ by 7 modulo 256, so a lost or repeated byte shows in the comparison.
  // The first byte is 0, which the single read below expects.
  for (int32_t i = 0; i < 1300; ++i) content.push_back(static_cast<uint8_t>(i * 7));
  Put(Real("big.bin"), content);
  javax_microedition_io_File* file = FileNamed(u"big.bin");
  int32_t before = OpenDescriptors();
  ByteArray* all = Value(file->readAll());
  EXPECT_EQ(Contents(all), content);
  EXPECT_EQ(OpenDescriptors(), before) << "readAll closes its stream";

  FileInputStream* in = OpenIn(file);
  EXPECT_EQ(Value(in->read()), 0);
  // Reading starts at the stream's current position, so the result has 1299 bytes, without the one
  // already taken.
  ByteArray* rest = Value(ReadStreamFully(in));
  EXPECT_EQ(Contents(rest), ByteVector(content.begin() + 1, content.end()));
  EXPECT_TRUE(in->IsOpen()) << "ReadStreamFully leaves the stream open";
  EXPECT_EQ(Value(ReadStreamFully(nullptr)), nullptr);
}

TEST_F(FileStreamTest, ReadStreamFullyEndsWhenReadsGiveNothing) {
  // available() claims more than the stream can give.
  ScriptedInputStream* liar = NewScriptedInputStream({4, 5});
  // Five bytes are claimed and two delivered; the result must be cut to what was read, with no
  // padding.
  liar->m_claimedAvailable = 5;
  ByteArray* all = Value(ReadStreamFully(liar));
  EXPECT_EQ(Contents(all), (ByteVector{4, 5}));

  ScriptedInputStream* failing = NewScriptedInputStream({1});
  failing->m_claimedAvailable = 1;
  failing->m_throwAt = 0;
  // The value is ignored here; what counts is that the stream's exception is still pending
  // afterwards.
  Value(ReadStreamFully(failing));
  EXPECT_EQ(TakePending(), k_java_io_IOException);
}

TEST_F(FileStreamTest, FixedPathsAndListing) {
  EXPECT_EQ(Text(GetInstallDirectory()), u"\\Program Files\\Corvanel\\Thornveil\\");
  EXPECT_EQ(Text(GetResourceArchivePath()), u"\\Program Files\\Corvanel\\Thornveil\\data.bar");
  EXPECT_EQ(GetStorageSpaceAvailable(), 0x7FFFFFFF);
  Put(Real("x.rms"), "r");
  javax_microedition_io_File* folder = NewFile(GetInstallDirectory());
  java_util_Vector* listed = folder->list();
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->size(), 0) << "no folder is ever read";
  // The file x.rms fits both arguments and exists, yet the result is an empty array, not null.
  ObjectArray* names = folder->list(Str(u"x"), Str(u".rms"));
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(ClassIndexOf(names), k_ObjectArray);
  EXPECT_EQ(names->Length(), 0);
}

}  // namespace
}  // namespace stream_test
