/*
 * Runs the host file layer against real files in the folder that the base class provides. The
 * calls under test take UTF-16 virtual paths, while setup and checks go straight to the disk
 * through streams and system calls, so the two sides can be compared. Log lines gather in m_log
 * until Take removes them, so a test that provokes a line has to take it before it checks the next
 * one. Writers are followed from the open, through a temporary file, to the rename at Close, with
 * the folder listing showing whether anything was left behind.
 */
#include "platform/host/host_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "file_test_support.h"

namespace {

class HostFileTest : public FileFolderTest {
 protected:
  // The virtual path of `name` in the installation folder, as the runtime
  // passes it (terminator included).
  std::u16string Path(const std::string& name) const {
    // Each char becomes one UTF-16 unit, which is right only for ASCII names.
    std::u16string units = InstallPath(std::u16string(name.begin(), name.end()));
    units.push_back(u'\0');
    return units;
  }
  // Counts the terminator when the string came from Path and counts none when it came from
  // InstallPath or a literal, so the tests cover both forms of length.
  static int32_t Count(const std::u16string& s) { return static_cast<int32_t>(s.size()); }

  // The path buffer dies when this returns, so the reader has to work without it from then on.
  std::unique_ptr<HostFileReader> OpenRead(const std::string& name, FileError* error = nullptr) {
    std::u16string p = Path(name);
    return OpenFileForReading(p.data(), Count(p), error);
  }
  std::unique_ptr<HostFileWriter> OpenWrite(const std::string& name, FileError* error = nullptr) {
    std::u16string p = Path(name);
    return OpenFileForReplacing(p.data(), Count(p), error);
  }
  // Passes on the result of Write, which can be true for bytes that are still only buffered;
  // failures of small writes show up at Close.
  static bool WriteText(HostFileWriter& writer, const std::string& text) {
    return writer.Write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
  }

  // The stream is a temporary, so the content is flushed and closed before the next statement
  // runs. An existing file is rewritten in place rather than replaced, so a reader that has it
  // open sees the new bytes.
  void Put(const std::string& name, const std::string& content) {
    std::ofstream(Real(name), std::ios::binary) << content;
  }
  // A file that cannot be opened gives an empty string, the same as an empty file; where that
  // matters the tests also look at Entries.
  std::string Get(const std::string& name) {
    std::ifstream in(Real(name), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // Every entry of the folder, sorted.
  std::vector<std::string> Entries() {
    // Hidden names are listed too, so a leftover temporary file makes an exact comparison fail.
    // The iterator gives no fixed order, hence the sort.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Temporaries() {
    std::vector<std::string> names;
    for (const std::string& name : Entries()) {
      // With a start position of 0, rfind can match only at the front, which makes this a
      // starts-with test.
      if (name.rfind(kTemporaryFilePrefix, 0) == 0) names.push_back(name);
    }
    return names;
  }
};

// Reads from the current position up to the first 0. The chunk is kept small so that short
// contents need several reads: "hello, world" arrives as 7 bytes, then 5, then 0.
std::string ReadAll(HostFileReader& reader) {
  std::string out;
  uint8_t chunk[7];
  while (int32_t got = reader.Read(chunk, sizeof chunk)) out.append(reinterpret_cast<char*>(chunk), got);
  return out;
}

// The descriptors this process has open.
std::set<int> OpenDescriptors() {
  std::set<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return fds;
  // The listing needs a descriptor of its own, which appears in the listing. It is left out so
  // that two calls with nothing opened in between give equal sets.
  int own = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    // Skips "." and "..", which std::stoi would throw on.
    if (entry->d_name[0] == '.') continue;
    int fd = std::stoi(entry->d_name);
    if (fd != own) fds.insert(fd);
  }
  closedir(dir);
  return fds;
}

// ---- reading

TEST_F(HostFileTest, ReadsSeeksAndKeepsTheSizeMeasuredAtOpen) {
  Put("rms_a.db", "hello, world");
  std::unique_ptr<HostFileReader> reader = OpenRead("rms_a.db");
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->Size(), 12);
  uint8_t five[5];
  ASSERT_EQ(reader->Read(five, 5), 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(five), 5), "hello");
  EXPECT_EQ(reader->Position(), 5);
  // From 5 to 7, over the comma and the space, which leaves "world".
  EXPECT_TRUE(reader->SeekBy(2));
  EXPECT_EQ(ReadAll(*reader), "world");
  EXPECT_EQ(reader->Read(five, 5), 0);  // at the end
  EXPECT_EQ(reader->Read(five, 0), 0);

  EXPECT_TRUE(reader->SeekTo(0));
  EXPECT_EQ(ReadAll(*reader), "hello, world");
  EXPECT_TRUE(reader->SeekTo(40));  // past the end: allowed, reads find the end
  EXPECT_EQ(reader->Position(), 40);
  EXPECT_EQ(reader->Read(five, 5), 0);
  EXPECT_FALSE(reader->SeekTo(-1));
  EXPECT_FALSE(reader->SeekBy(-41));
  // 40 plus INT64_MAX does not fit in 64 bits, so the sum has to be refused before it is made.
  // Like the two seeks to -1 above, it must leave the position at 40.
  EXPECT_FALSE(reader->SeekBy(INT64_MAX));
  EXPECT_EQ(reader->Position(), 40);

  // The same file now holds 22 bytes, yet the reader goes on reporting the 12 it measured when it
  // opened.
  Put("rms_a.db", "hello, world, and more");  // grows while open
  EXPECT_EQ(reader->Size(), 12);
  EXPECT_FALSE(reader->Failed());
  EXPECT_TRUE(m_log.Take().empty());
}

// The archive is read through one open file for the whole run: a file put in
// place of it by rename is not seen, and each reader keeps its own position.
TEST_F(HostFileTest, SharedReaderKeepsTheOpenedFileAndAPositionOfItsOwn) {
  Put("data.bar", "first archive");
  std::unique_ptr<HostFileReader> reader = OpenRead("data.bar");
  ASSERT_TRUE(reader);
  uint8_t six[6];
  // Moves past "first " before sharing, so that a position of 0 in the shared reader proves it was
  // not copied from this one.
  ASSERT_EQ(reader->Read(six, 6), 6);
  std::set<int> before = OpenDescriptors();
  std::unique_ptr<HostFileReader> shared = reader->Share();
  EXPECT_EQ(OpenDescriptors(), before) << "no second open";
  EXPECT_EQ(shared->Position(), 0);
  EXPECT_EQ(shared->Size(), 13);

  // As long as the first content, 13 bytes, so only the bytes themselves can tell which file was
  // read.
  Put("replacement", "other bytes!!");
  // The rename changes what the name refers to; a descriptor that is already open stays with the
  // old file.
  ASSERT_EQ(std::rename(Real("replacement").c_str(), Real("data.bar").c_str()), 0);
  EXPECT_EQ(ReadAll(*reader), "archive");
  // The original goes first, so the shared reader must keep the open file alive by itself.
  reader.reset();
  EXPECT_EQ(ReadAll(*shared), "first archive") << "the file opened, not the name";
  EXPECT_EQ(ReadAll(*OpenRead("data.bar")), "other bytes!!");
  EXPECT_TRUE(m_log.Take().empty());
}

// A missing file is an ordinary answer: it has its own error value and a length of -1, and no log
// line is written.
TEST_F(HostFileTest, MissingFileIsQuietAndMissing) {
  FileError error = FileError::kNone;
  EXPECT_FALSE(OpenRead("rms_none.db", &error));
  EXPECT_EQ(error, FileError::kMissing);
  std::u16string p = Path("rms_none.db");
  EXPECT_FALSE(FileExists(p.data(), Count(p)));
  EXPECT_EQ(FileLength(p.data(), Count(p)), -1);
  EXPECT_TRUE(m_log.Take().empty());
}

TEST_F(HostFileTest, LengthAndExistsOfARegularFile) {
  Put("data.bar", std::string(1000, 'd'));
  std::u16string p = Path("data.bar");
  EXPECT_TRUE(FileExists(p.data(), Count(p)));
  EXPECT_EQ(FileLength(p.data(), Count(p)), 1000);
  // The loose-file form of a resource name reaches the same file.
  std::u16string bare = u"/data.bar";
  EXPECT_EQ(FileLength(bare.data(), Count(bare)), 1000);
}

TEST_F(HostFileTest, RefusedPathBehavesAsMissingForEveryOperation) {
  Put("secret", "x");
  // The backslash after the dots is what gets this path refused, as the log line below says.
  std::u16string p = InstallPath(u"..\\secret");
  FileError error = FileError::kNone;
  EXPECT_FALSE(OpenFileForReading(p.data(), Count(p), &error));
  EXPECT_EQ(error, FileError::kRefused);
  EXPECT_FALSE(OpenFileForReplacing(p.data(), Count(p), &error));
  EXPECT_EQ(error, FileError::kRefused);
  EXPECT_FALSE(FileExists(p.data(), Count(p)));
  EXPECT_EQ(FileLength(p.data(), Count(p)), -1);
  EXPECT_FALSE(TruncateFile(p.data(), Count(p)));
  const std::string line =
      "file path refused (separator in the file name): \"\\Program Files\\Corvanel\\Thornveil\\..\\secret\"";
  // One line for each of the five calls above: two opens, exists, length and truncate. The queries
  // log a refusal too, though their results look just like those for a missing file.
  EXPECT_EQ(m_log.Take(), Lines(5, line));
  EXPECT_EQ(Get("secret"), "x");
}

// Only a regular file is opened or replaced; whatever else sits under the
// name is left as it is.
TEST_F(HostFileTest, OnlyRegularFilesAreOpenedOrReplaced) {
  // mkstemp writes the chosen name over the X characters, so this must be a writable array. The
  // file lies outside the folder to show whether a write through the link would reach it.
  char outsideName[] = "/tmp/cvl-outside-XXXXXX";
  int outsideFd = mkstemp(outsideName);
  ASSERT_GE(outsideFd, 0);
  ASSERT_EQ(write(outsideFd, "outside", 7), 7);
  close(outsideFd);
  ASSERT_EQ(symlink(outsideName, Real("link.db").c_str()), 0);
  Put("target.db", "inside");
  // A relative link to a plain file in the same folder is refused as well: being a link is enough,
  // wherever it leads.
  ASSERT_EQ(symlink("target.db", Real("near.db").c_str()), 0);
  ASSERT_EQ(mkdir(Real("sub.bar").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(Real("pipe.db").c_str(), 0600), 0);  // opening it must not block

  const struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"link.db", "file open refused (symbolic link): link.db"},
      {"near.db", "file open refused (symbolic link): near.db"},
      {"sub.bar", "file open refused (not a regular file): sub.bar"},
      {"pipe.db", "file open refused (not a regular file): pipe.db"},
  };
  // Reading and replacing must give the same error and the same log line for each kind of entry.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileError error = FileError::kNone;
    EXPECT_FALSE(OpenRead(c.name, &error));
    EXPECT_EQ(error, FileError::kRefused);
    EXPECT_EQ(m_log.Take(), Lines{c.line});
    EXPECT_FALSE(OpenWrite(c.name, &error));
    EXPECT_EQ(error, FileError::kRefused);
    EXPECT_EQ(m_log.Take(), Lines{c.line});
    std::u16string p = Path(c.name);
    EXPECT_FALSE(TruncateFile(p.data(), Count(p)));
    // Empties the log without checking it, so that the next case starts with none of this one's
    // lines.
    m_log.Take();
  }
  std::ifstream outside(outsideName);
  std::string content;
  outside >> content;
  EXPECT_EQ(content, "outside");
  EXPECT_EQ(Get("target.db"), "inside");
  struct stat info;
  // lstat looks at the link itself; stat would follow it and report the regular file behind it.
  ASSERT_EQ(lstat(Real("link.db").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_TRUE(Temporaries().empty());
  unlink(outsideName);
}

TEST_F(HostFileTest, OutOfDescriptorsIsToldApart) {
  Put("rms_a.db", "a");
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  std::set<int> inUse = OpenDescriptors();
  struct rlimit low = saved;
  // The limit is one more than the highest number allowed. If the highest in use is 5, the limit
  // is 13 and 12 is the last that can be opened, so few copies are needed to run out.
  low.rlim_cur = static_cast<rlim_t>(*inUse.rbegin() + 8);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  int source = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(source, 0);
  std::vector<int> hogs{source};
  // dup takes the lowest free number, so this also fills gaps below the highest one and stops only
  // when none is left.
  for (int fd; (fd = dup(source)) >= 0;) hogs.push_back(fd);
  FileError readError = FileError::kNone, writeError = FileError::kNone;
  bool readOpened = OpenRead("rms_a.db", &readError) != nullptr;
  bool writeOpened = OpenWrite("rms_a.db", &writeError) != nullptr;
  // The results are already held in plain bools, so the descriptors can be given back and the
  // limit restored before any check runs; Get below needs a free descriptor too.
  for (int fd : hogs) close(fd);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_FALSE(readOpened);
  EXPECT_EQ(readError, FileError::kTooManyOpen);
  EXPECT_FALSE(writeOpened);
  EXPECT_EQ(writeError, FileError::kTooManyOpen);
  EXPECT_EQ(Get("rms_a.db"), "a");
}

// ---- replacing writes

TEST_F(HostFileTest, ReplacingWriteShowsTheNewContentOnlyAfterClose) {
  Put("rms_a.db", "old content");
  std::unique_ptr<HostFileWriter> writer = OpenWrite("rms_a.db");
  ASSERT_TRUE(writer);
  // Four single bytes here and 15 in the next write make the 19 expected in the temporary file.
  for (char c : std::string("new ")) {
    uint8_t byte = static_cast<uint8_t>(c);
    ASSERT_TRUE(writer->Write(&byte, 1));  // the game writes byte by byte
  }
  ASSERT_TRUE(WriteText(*writer, "content, longer"));
  // Flush moves the buffered bytes into the temporary file but does not publish them: the name
  // still shows the old content until Close.
  ASSERT_TRUE(writer->Flush());
  EXPECT_EQ(Get("rms_a.db"), "old content");
  ASSERT_EQ(Temporaries().size(), 1u);
  struct stat info;
  ASSERT_EQ(stat(writer->TemporaryPathForTest().c_str(), &info), 0);
  // The mask drops the file type and keeps the set-id and sticky bits, so this asks for exactly
  // read and write for the owner.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(info.st_size, 19);

  EXPECT_TRUE(writer->Close());
  EXPECT_FALSE(writer->IsOpen());
  EXPECT_EQ(Get("rms_a.db"), "new content, longer");
  EXPECT_EQ(Entries(), std::vector<std::string>{"rms_a.db"});
  EXPECT_FALSE(writer->Close());  // a second close does nothing
  EXPECT_FALSE(WriteText(*writer, "late"));
  EXPECT_EQ(Get("rms_a.db"), "new content, longer");
  EXPECT_TRUE(m_log.Take().empty());
}

TEST_F(HostFileTest, ReplacingWriteCreatesAMissingFileAndHandlesLargeWrites) {
  std::string big;
  // Since 7 is odd, the low byte runs through all 256 values before it repeats, so a lost or
  // swapped piece shows in the comparison.
  for (int i = 0; i < 50000; ++i) big.push_back(static_cast<char>(i * 7));
  std::unique_ptr<HostFileWriter> writer = OpenWrite("rms_big.db");
  ASSERT_TRUE(writer);
  // Pieces smaller and larger than the writer's buffer.
  ASSERT_TRUE(WriteText(*writer, big.substr(0, 100)));
  ASSERT_TRUE(WriteText(*writer, big.substr(100, 20000)));
  ASSERT_TRUE(WriteText(*writer, big.substr(20100, 8000)));
  // The pieces end at 100, 20100 and 28100, and this last one carries the remaining 21900 bytes.
  ASSERT_TRUE(WriteText(*writer, big.substr(28100)));
  EXPECT_TRUE(writer->Write(nullptr, 0));
  // A null pointer is accepted only with a length of 0. The two refused calls must not spoil the
  // writer, as Close still has to succeed with the content unchanged.
  EXPECT_FALSE(writer->Write(nullptr, 3));
  EXPECT_FALSE(writer->Write(reinterpret_cast<const uint8_t*>("x"), -1));
  ASSERT_TRUE(writer->Close());
  EXPECT_EQ(Get("rms_big.db"), big);
  EXPECT_EQ(Entries(), std::vector<std::string>{"rms_big.db"});
}

// Both calls leave a file of length 0, whether or not there was one before, and the exact listing
// shows that no temporary file remains.
TEST_F(HostFileTest, TruncateEmptiesOrCreates) {
  Put("rms_s.db", "12345678");
  std::u16string existing = Path("rms_s.db");
  std::u16string missing = Path("rms_s.db_2.db");
  EXPECT_TRUE(TruncateFile(existing.data(), Count(existing)));
  EXPECT_TRUE(TruncateFile(missing.data(), Count(missing)));
  EXPECT_EQ(FileLength(existing.data(), Count(existing)), 0);
  EXPECT_EQ(FileLength(missing.data(), Count(missing)), 0);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"rms_s.db", "rms_s.db_2.db"}));
}

// A crash between writing the temporary file and renaming it: the old file
// is intact, readers never see the temporary, and start-up removes it.
TEST_F(HostFileTest, InterruptedWriteLeavesTheOldFileAndStartUpCleansUp) {
  Put("rms_a.db", "saved game");
  Put("x.cvl-tmp-kept", "not ours");  // the prefix only counts at the start
  std::unique_ptr<HostFileWriter> writer = OpenWrite("rms_a.db");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(WriteText(*writer, "half a sav"));
  // Without the flush the text could still be in the writer's buffer when it is abandoned, and the
  // temporary file would not hold it.
  ASSERT_TRUE(writer->Flush());
  // Makes the writer leave its temporary file behind, as a crash would; a writer that is merely
  // dropped removes it.
  writer->AbandonForTest();
  writer.reset();
  std::vector<std::string> stale = Temporaries();
  ASSERT_EQ(stale.size(), 1u);
  EXPECT_EQ(Get(stale[0]), "half a sav");

  std::unique_ptr<HostFileReader> reader = OpenRead("rms_a.db");
  ASSERT_TRUE(reader);
  EXPECT_EQ(ReadAll(*reader), "saved game");
  FileError error = FileError::kNone;
  // The leftover is a regular file and does exist, so the refusal must come from its name.
  EXPECT_FALSE(OpenRead(stale[0], &error));
  EXPECT_EQ(error, FileError::kRefused);
  m_log.Take();

  // Returns how many files were removed, so a second run finds nothing and returns 0.
  EXPECT_EQ(RemoveStaleTemporaryFiles(m_folder), 1);
  EXPECT_EQ(m_log.Take(), Lines{"removed stale temporary file " + stale[0]});
  EXPECT_EQ(Entries(), (std::vector<std::string>{"rms_a.db", "x.cvl-tmp-kept"}));
  EXPECT_EQ(RemoveStaleTemporaryFiles(m_folder), 0);
}

// ---- the writable folder at start-up

TEST_F(HostFileTest, StartUpFolderIsMadeAndProbedForWriting) {
  std::string nested = Real("a/b/c");
  ASSERT_TRUE(MakeFolders(nested));
  struct stat info {};
  ASSERT_EQ(stat(nested.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The folder is private to its owner.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(MakeFolders(nested)) << "an existing folder is fine";
  Put("plain", "x");
  std::string error;
  // A plain file where a folder is wanted is an error, both as the last part of the path and,
  // below, as a parent.
  EXPECT_FALSE(MakeFolders(Real("plain"), &error));
  EXPECT_EQ(error, "Not a directory");
  EXPECT_FALSE(MakeFolders(Real("plain/sub"), &error));

  EXPECT_TRUE(FolderIsWritable(m_folder));
  // The listing covers only the top level, so the nested folders show as "a".
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a", "plain"})) << "the probe is removed";
  EXPECT_FALSE(FolderIsWritable(Real("missing"), &error));
  EXPECT_EQ(error, "No such file or directory");
  if (geteuid() != 0) {  // permission bits do not hold back root
    // The owner may still list and enter the folder but not create files in it.
    ASSERT_EQ(chmod(nested.c_str(), 0500), 0);
    EXPECT_FALSE(FolderIsWritable(nested, &error));
    EXPECT_EQ(error, "Permission denied");
  }
}

TEST_F(HostFileTest, WriterDroppedWithoutCloseKeepsTheOldFile) {
  Put("rms_a.db", "saved game");
  {
    // The inner block destroys the writer while it is still open. Dropping it has to discard the
    // text, log one line and remove the temporary file, so only an explicit Close can replace the
    // old content.
    std::unique_ptr<HostFileWriter> writer = OpenWrite("rms_a.db");
    ASSERT_TRUE(writer);
    ASSERT_TRUE(WriteText(*writer, "torn"));
  }
  EXPECT_EQ(m_log.Take(), Lines{"file write not closed, discarded: rms_a.db"});
  EXPECT_EQ(Get("rms_a.db"), "saved game");
  EXPECT_EQ(Entries(), std::vector<std::string>{"rms_a.db"});
}

// A full disk or a failing sync at any point: Close reports the failure, the
// old file stays as it was and no temporary file is left.
TEST_F(HostFileTest, WriteFailureIsReportedAndKeepsTheOldFile) {
  const std::string large(20000, 'L');  // more than the writer buffers
  const struct {
    const char* what;
    // In the cases, the first value is the number of bytes the disk still takes, with -1 for no
    // limit, and the second makes the sync fail. A value of 2 cuts "new" after two bytes.
    FileFaults faults;
    std::string data;
    bool writeFails;  // large writes reach the disk at once; small ones at close
    const char* line;
  } cases[] = {
      {"disk full at once, small write", {0, false}, "new", false,
       "file write failed: rms_a.db: No space left on device"},
      {"disk full midway, small write", {2, false}, "new", false,
       "file write failed: rms_a.db: No space left on device"},
      {"disk full midway, large write", {5000, false}, large, true,
       "file write failed: rms_a.db: No space left on device"},
      {"sync fails", {-1, true}, "new", false, "file sync failed: rms_a.db: Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put("rms_a.db", "old content");
    std::unique_ptr<HostFileWriter> writer = OpenWrite("rms_a.db");
    ASSERT_TRUE(writer);
    // Set after the open, so creating the temporary file is not affected and the fault meets only
    // the writing, syncing and closing.
    SetFileFaultsForTest(c.faults);
    // A small write succeeds because it is only buffered, and its failure appears at Close; the
    // large one outgrows the buffer and fails here.
    EXPECT_EQ(WriteText(*writer, c.data), !c.writeFails);
    EXPECT_EQ(writer->Failed(), c.writeFails);
    if (c.writeFails) {
      EXPECT_FALSE(WriteText(*writer, "more"));  // nothing after a failure
    }
    EXPECT_FALSE(writer->Close());
    // The faults outlive the writer, so they are cleared before the next case opens its own.
    SetFileFaultsForTest(FileFaults{});
    EXPECT_TRUE(writer->Failed());
    // One line for each failure, even in the large case, where the first write, the second write
    // and Close all return false.
    EXPECT_EQ(m_log.Take(), Lines{c.line});
    EXPECT_EQ(Get("rms_a.db"), "old content");
    EXPECT_EQ(Entries(), std::vector<std::string>{"rms_a.db"});
  }
}

// A folder that appears under the name while the write is in progress makes
// the rename fail, whoever runs the test.
TEST_F(HostFileTest, FailedRenameIsReportedAndRemovesTheTemporary) {
  std::unique_ptr<HostFileWriter> writer = OpenWrite("rms_a.db");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(WriteText(*writer, "new"));
  // The name was free when the writer opened, so the open succeeded. A file cannot be renamed over
  // a folder, so only the last step of Close fails.
  ASSERT_EQ(mkdir(Real("rms_a.db").c_str(), 0700), 0);
  Put("rms_a.db/inside", "kept");
  EXPECT_FALSE(writer->Close());
  Lines lines = m_log.Take();
  ASSERT_EQ(lines.size(), 1u);
  // Only the start is compared, because the system's wording for the cause can differ.
  EXPECT_EQ(lines[0].rfind("file replace failed: rms_a.db: ", 0), 0u) << lines[0];
  // The one entry is now the folder made above; the temporary file is gone.
  EXPECT_EQ(Entries(), std::vector<std::string>{"rms_a.db"});
  EXPECT_EQ(Get("rms_a.db/inside"), "kept");
}

// A missing file is no obstacle to a replacing write, which creates it, but a missing folder is:
// the error is kFailed and not kMissing, and the log names the step that failed.
TEST_F(HostFileTest, MissingFolderFailsTheOpenForWriting) {
  SetInstallFolder(m_folder + "/gone");
  FileError error = FileError::kNone;
  EXPECT_FALSE(OpenWrite("rms_a.db", &error));
  EXPECT_EQ(error, FileError::kFailed);
  EXPECT_EQ(m_log.Take(),
            Lines{"file open failed: rms_a.db: cannot create a temporary file: No such file or directory"});
}

// ---- descriptors

TEST_F(HostFileTest, EveryDescriptorIsCloseOnExec) {
  Put("rms_a.db", "a");
  std::set<int> before = OpenDescriptors();
  std::unique_ptr<HostFileReader> reader = OpenRead("rms_a.db");
  std::unique_ptr<HostFileWriter> writer = OpenWrite("rms_b.db");
  ASSERT_TRUE(reader);
  ASSERT_TRUE(writer);
  std::set<int> after = OpenDescriptors();
  std::vector<int> added;
  // set_difference needs both ranges sorted, which std::set guarantees. What remains is one
  // descriptor for the reader and one for the writer.
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
  EXPECT_EQ(added.size(), 2u);
  for (int fd : added) {
    int flags = fcntl(fd, F_GETFD);
    ASSERT_GE(flags, 0);
    EXPECT_TRUE(flags & FD_CLOEXEC) << "descriptor " << fd;
  }
  // The writer object lives on past the last check, so Close itself has to give its descriptor
  // back.
  EXPECT_TRUE(writer->Close());
  reader.reset();
  EXPECT_EQ(OpenDescriptors(), before);  // nothing leaks
}

}  // namespace
