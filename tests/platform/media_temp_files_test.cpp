// The run's temporary sound files: one per distinct stream, compared whole,
// in a private folder, created exclusively, all gone at the end; and the
// folders a killed run left, removed only for their own save folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/media/temp_media_files.h"
#include "platform/media_test_support.h"
#include "support/fake_host.h"
#include "support/log_lines.h"

namespace {

namespace fs = std::filesystem;
using media_test::Bytes;
using test_support::Lines;

// Reads through istreambuf_iterator, which keeps whitespace bytes that a formatted read would
// skip. A file that cannot be opened gives empty Bytes, so comparing with a non-empty fixture also
// shows that the file exists.
Bytes Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// lstat looks at the entry itself and does not follow a symbolic link. The mask drops the file
// type and keeps the permission bits with setuid, setgid and sticky, so an unexpected special bit
// fails the comparison as well.
int Mode(const std::string& path) {
  struct stat st;
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Counts direct entries only, without "." and "..", and does not descend into subfolders.
size_t Entries(const std::string& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Gives each test an empty parent folder of its own, so that Entries(parent) is an exact count. A
// test that causes log lines has to Take them, since TearDown fails on what is left.
class MediaTempFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to the literal, because mkdtemp writes the chosen name over the
    // X's.
    char name[] = "/tmp/cvl-sounds-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    parent = name;
  }
  void TearDown() override {
    fs::remove_all(parent);
    EXPECT_EQ(log.Take(), Lines{}) << "log lines no test looked at";
  }

  test_support::LogLines log;
  std::string parent;
};

TEST_F(MediaTempFilesTest, OneFilePerDistinctStreamComparedWhole) {
  TempMediaFiles files(parent, "/save");
  Bytes wave = media_test::FlatWave(200, 7);
  // The same length, the same first 50 bytes and the same 50 from the middle:
  // only the last sample differs.
  Bytes nearTwin = wave;
  // Samples are little-endian, so the last byte is the high half of the last sample: 07 00 becomes
  // 07 01, which turns 7 into 263.
  nearTwin.back() ^= 1;
  Bytes midi = media_test::Midi();

  std::string first = files.FileFor(wave.data(), wave.size());
  // The repeated stream gets the same path and uses up no number: four calls in this block leave
  // the counter at 3.
  EXPECT_EQ(files.FileFor(wave.data(), wave.size()), first);
  std::string twin = files.FileFor(nearTwin.data(), nearTwin.size());
  std::string third = files.FileFor(midi.data(), midi.size());
  EXPECT_EQ(files.Counter(), 3u);

  // Used only before DeleteAll, after which Folder() is empty.
  const std::string& folder = files.Folder();
  EXPECT_EQ(fs::path(folder).parent_path(), parent);
  EXPECT_EQ(Mode(folder), 0700);
  EXPECT_EQ(first, folder + "/1.wav");
  EXPECT_EQ(twin, folder + "/2.wav");
  EXPECT_EQ(third, folder + "/3.mid");
  EXPECT_EQ(Contents(first), wave);
  EXPECT_EQ(Contents(twin), nearTwin);
  EXPECT_EQ(Contents(third), midi);
  EXPECT_EQ(Mode(third), 0600);

  files.DeleteAll();
  EXPECT_EQ(Entries(parent), 0u);
  EXPECT_EQ(files.Folder(), "");
  // A later sound starts a new folder.
  EXPECT_NE(files.FileFor(wave.data(), wave.size()), "");
  EXPECT_EQ(Entries(parent), 1u);
}

TEST_F(MediaTempFilesTest, DataThatCannotPlayGetsNoFileButItsNumber) {
  TempMediaFiles files(parent, "/save");
  Bytes unknown = {'O', 'g', 'g', 'S', 0, 0};
  Bytes truncated = media_test::FlatWave(100, 5);
  // 100 samples make 244 bytes. Of the 200 the data chunk declares, 16 are left after the cut to
  // 60.
  truncated.resize(60);
  EXPECT_EQ(files.FileFor(unknown.data(), unknown.size()), "");
  EXPECT_EQ(files.FileFor(truncated.data(), truncated.size()), "");
  EXPECT_EQ(files.FileFor(nullptr, 0), "");
  // A refused stream still takes a number, which its log line carries.
  EXPECT_EQ(files.Counter(), 3u);
  EXPECT_EQ(Entries(parent), 0u) << "no folder without a file";
  EXPECT_EQ(log.Take(), (Lines{"sound 1: data of no known kind; it plays nothing",
                               "sound 2: a wave chunk runs past the end of the data; it plays nothing",
                               "sound 3: data of no known kind; it plays nothing"}));
}

TEST_F(MediaTempFilesTest, AFileIsNeverCreatedThroughWhatIsThere) {
  TempMediaFiles files(parent, "/save");
  // Different sample values make two distinct streams, so b needs a second file and cannot reuse
  // a's.
  Bytes a = media_test::FlatWave(10, 1), b = media_test::FlatWave(10, 2);
  ASSERT_NE(files.FileFor(a.data(), a.size()), "");
  std::string victim = parent + "/victim";
  std::ofstream(victim) << "keep";
  // The first stream took number 1, so 2.wav is the name the next one will ask for. Creation has
  // to fail on the existing link; opening it for writing would go through to the victim file.
  fs::create_symlink(victim, files.Folder() + "/2.wav");
  EXPECT_EQ(files.FileFor(b.data(), b.size()), "");
  EXPECT_EQ(Contents(victim), (Bytes{'k', 'e', 'e', 'p'}));
  Lines lines = log.Take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "sound 2: cannot create " + files.Folder() + "/2.wav: File exists; it plays nothing");
  fs::remove(files.Folder() + "/2.wav");
}

// The steps build on one another: /tmp with nothing set, then TMPDIR, then XDG_RUNTIME_DIR ahead
// of it. A runtime folder that does not exist is passed over, and TMPDIR still counts.
TEST_F(MediaTempFilesTest, TheParentFolder) {
  FakeHost host;
  EXPECT_EQ(SoundFileParent(host), "/tmp");
  host.environment["TMPDIR"] = parent;
  EXPECT_EQ(SoundFileParent(host), parent);
  host.environment["XDG_RUNTIME_DIR"] = parent + "/missing";
  EXPECT_EQ(SoundFileParent(host), parent);
  fs::create_directory(parent + "/run");
  host.environment["XDG_RUNTIME_DIR"] = parent + "/run";
  EXPECT_EQ(SoundFileParent(host), parent + "/run");
}

// A run killed with its files on disk: a child process makes them and ends
// without any of its teardown.
TEST_F(MediaTempFilesTest, WhatAKilledRunLeftGoesAtTheNextStartOfItsFolder) {
  // Returns only after the child has ended, so its files are on disk and their owner is gone
  // before the checks go on. The child reports through its exit status, as a failed expectation in
  // it would not reach the parent's results.
  auto killedRun = [&](const char* owner) {
    pid_t child = fork();
    if (child == 0) {
      // Allocated and not deleted, so that no destructor tidies up the folder.
      auto* files = new TempMediaFiles(parent, owner);
      Bytes wave = media_test::FlatWave(10, 3), midi = media_test::Midi();
      bool made = !files->FileFor(wave.data(), wave.size()).empty() &&
                  !files->FileFor(midi.data(), midi.size()).empty();
      // _exit skips static destructors and the flushing of stdio buffers, so the child neither
      // cleans up nor prints the parent's buffered test output a second time.
      _exit(made ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  };
  killedRun("/save/a");
  killedRun("/save/b");
  fs::create_directory(parent + "/thornveil-sounds-other");  // no mark: not ours to judge
  ASSERT_EQ(Entries(parent), 3u);

  // The owner has to match as a whole: neither an unknown folder nor "/save", a leading part of
  // both owners, removes anything. The single log line checked below shows that these two calls
  // are also silent.
  EXPECT_EQ(RemoveStaleSoundFolders(parent, "/save/c"), 0);
  EXPECT_EQ(RemoveStaleSoundFolders(parent, "/save"), 0) << "a prefix is another folder";
  EXPECT_EQ(RemoveStaleSoundFolders(parent, "/save/a"), 1);
  EXPECT_EQ(Entries(parent), 2u);
  Lines lines = log.Take();
  ASSERT_EQ(lines.size(), 1u);
  // rfind with position 0 tests for a prefix; the end of the folder's name differs from run to
  // run.
  EXPECT_EQ(lines[0].rfind("removed the sound files a stopped run left in " + parent + "/thornveil-sounds-", 0), 0u)
      << lines[0];
  EXPECT_EQ(RemoveStaleSoundFolders(parent, "/save/b"), 1);
  // Drops the line of the second removal, which TearDown would otherwise report.
  log.Take();
  EXPECT_EQ(Entries(parent), 1u);
  EXPECT_TRUE(fs::exists(parent + "/thornveil-sounds-other"));
}

}  // namespace
