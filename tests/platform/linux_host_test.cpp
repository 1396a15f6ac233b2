// The Linux host: the single-instance lock and the start-up clean that only
// its holder may do, the wall clock, the environment, the program's path, and
// the host that is used before it is set.

#include "platform/host/linux_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>

#include "file_test_support.h"
#include "platform/host/host.h"

namespace {

class LinuxHostTest : public FileFolderTest {
 protected:
  void Put(const std::string& name, const std::string& content) {
    std::ofstream(Real(name), std::ios::binary) << content;
  }
  bool Exists(const std::string& name) {
    // lstat does not follow links, so a dangling link counts as existing.
    struct stat info {};
    return lstat(Real(name).c_str(), &info) == 0;
  }
  std::string LockPath() const { return Real(kInstanceLockFileName); }
};

TEST_F(LinuxHostTest, OnlyTheLockHolderCleansTemporaryFiles) {
  Put(".cvl-tmp-crashed", "half a save");
  LinuxHost first;
  // Taking the lock is what triggers the cleaning; there is no separate call for it.
  ASSERT_EQ(first.AcquireInstanceLock(m_folder), InstanceLock::kHeld);
  EXPECT_EQ(m_log.Take(), Lines{"removed stale temporary file .cvl-tmp-crashed"});
  EXPECT_FALSE(Exists(".cvl-tmp-crashed"));

  Put(".cvl-tmp-saving", "the first copy's save in progress");
  LinuxHost second;
  // Both hosts live in one process, so the lock has to exclude a second holder there as well, not
  // just in another process.
  EXPECT_EQ(second.AcquireInstanceLock(m_folder), InstanceLock::kBusy);
  EXPECT_TRUE(Exists(".cvl-tmp-saving"));
  EXPECT_TRUE(m_log.Take().empty()) << "a busy lock is the caller's to report";

  // The game's own file layer cannot reach the lock file.
  std::u16string lock = InstallPath(u"thornveil.lock");
  EXPECT_EQ(OpenFileForReplacing(lock.data(), static_cast<int32_t>(lock.size())), nullptr);
  EXPECT_FALSE(TruncateFile(lock.data(), static_cast<int32_t>(lock.size())));
  m_log.Take();

  // The same second host succeeds once the lock is free, so a busy answer does not stick. Only now
  // does it clean the file it had to leave alone before.
  first.ReleaseInstanceLock();
  EXPECT_EQ(second.AcquireInstanceLock(m_folder), InstanceLock::kHeld);
  EXPECT_FALSE(Exists(".cvl-tmp-saving"));
}

TEST_F(LinuxHostTest, ALockFileThatCannotBeOpenedRefusesTheStart) {
  const std::string lock = LockPath();
  const std::string target = Real("elsewhere");
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* cause;
  };
  // The causes are the system's own error texts. A link gets the "too many levels" text because
  // the open refuses to follow it, even when its target is a good file.
  const Case cases[] = {
      {"a link", [&] { Put("elsewhere", "keep"); ASSERT_EQ(symlink(target.c_str(), lock.c_str()), 0); },
       "Too many levels of symbolic links"},
      {"a dangling link", [&] { ASSERT_EQ(symlink(target.c_str(), lock.c_str()), 0); },
       "Too many levels of symbolic links"},
      {"a folder", [&] { ASSERT_EQ(mkdir(lock.c_str(), 0700), 0); }, "Is a directory"},
      {"no permission", [&] { Put(kInstanceLockFileName, ""); ASSERT_EQ(chmod(lock.c_str(), 0), 0); },
       "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Permission bits do not hold back root.
    if (std::string(c.what) == "no permission" && geteuid() == 0) continue;
    // Clears what the previous case left before preparing this one. For a link, remove_all deletes
    // the link and not its target, so the target is removed separately.
    std::filesystem::remove_all(lock);
    std::filesystem::remove(target);
    c.prepare();
    Put(".cvl-tmp-saving", "another copy's save in progress");
    LinuxHost host;
    EXPECT_EQ(host.AcquireInstanceLock(m_folder), InstanceLock::kFailed);
    EXPECT_EQ(m_log.Take(), Lines{"cannot start: the lock file " + lock + " cannot be opened: " + c.cause});
    EXPECT_TRUE(Exists(".cvl-tmp-saving")) << "nothing is cleaned without the lock";
    // A link's target is neither created nor touched.
    EXPECT_EQ(Exists("elsewhere"), std::string(c.what) == "a link");
    if (Exists("elsewhere")) {
      // The four bytes of "keep", so the target was neither emptied nor written to.
      EXPECT_EQ(std::filesystem::file_size(target), 4u);
    }
  }
}

TEST(LinuxHost, WallClockEnvironmentAndProgramPath) {
  LinuxHost host;
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  const int64_t wall = host.WallClockMillis();
  const int64_t after = static_cast<int64_t>(std::time(nullptr));
  // The clock gives whole seconds expressed in milliseconds. That is why the bounds on both sides
  // can be inclusive: a call within second 100 gives 100000.
  EXPECT_EQ(wall % 1000, 0);
  EXPECT_GE(wall, before * 1000);
  EXPECT_LE(wall, after * 1000);

  setenv("CVL_HOST_TEST_SETTING", "a value", 1);
  EXPECT_EQ(host.EnvironmentValue("CVL_HOST_TEST_SETTING"), "a value");
  unsetenv("CVL_HOST_TEST_SETTING");
  // An unset variable gives the same empty string as one set to nothing.
  EXPECT_EQ(host.EnvironmentValue("CVL_HOST_TEST_SETTING"), "");

  std::string exe = host.ExecutablePath();
  // Ties the test to the name of its own program; renaming that program means changing this too.
  EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "platform_tests");
}

TEST(HostDeathTest, UsingTheHostBeforeItIsSetIsFatal) {
  // Clears any host set earlier in this process. The fatal call runs in a child process, so this
  // one survives it, with the host still unset.
  SetHost(nullptr);
  EXPECT_DEATH(GetHost(), "fatal: the host is used before it is set");
}

}  // namespace
