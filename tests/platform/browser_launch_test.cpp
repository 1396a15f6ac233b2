/*
 * Checks which addresses may be handed to a browser, and how the opener program is started with
 * them. A table and a length limit cover the address check; the launch runs a small shell script
 * that writes its arguments to a file in a temporary folder. The script runs on its own, so the
 * tests wait for that file before judging the result.
 */
#include "platform/host/browser_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(BrowserLaunch, OnlyPlainWebAddressesPass) {
  const struct {
    const char* address;
    bool safe;
  } cases[] = {
      {"http://example.invalid/", true},
      {"https://example.invalid/games?id=7&lang=en#top", true},
      {"https://example.invalid/%20space", true},
      {"https://example.invalid/a b", false},           // space
      {"https://example.invalid/\"quoted\"", false},    // quotes
      {"https://example.invalid/`id`", false},          // backquote
      {"https://example.invalid/|cat", false},          // pipe
      {"https://example.invalid/<x>", false},
      {"https://example.invalid/\\x", false},
      {"https://example.invalid/\nx", false},           // control character
      {"https://example.invalid/\xc3\xa9", false},      // beyond ASCII
      {"ftp://example.invalid/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"HTTP://example.invalid/", false},
      {"-https://example.invalid/", false},
      {"https://", false},
      {"https:///path", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeBrowserAddress(c.address), c.safe) << c.address;
  // The prefix is 24 characters long, so this address has exactly kMaxBrowserAddress of them and
  // one more is refused.
  std::string longest = "https://example.invalid/" + std::string(kMaxBrowserAddress - 24, 'a');
  EXPECT_TRUE(IsSafeBrowserAddress(longest));
  EXPECT_FALSE(IsSafeBrowserAddress(longest + "a"));
}

class FakeOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char name[] = "/tmp/opener-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    script = folder + "/opener";
    std::ofstream out(script);
    // Records each argument on a line of its own.
    out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " << folder << "/args; done\n";
    // Flushes the script and ends the write access; Linux refuses to execute a file still open for
    // writing.
    out.close();
    chmod(script.c_str(), 0700);
  }
  void TearDown() override { std::system(("rm -rf " + folder).c_str()); }

  // Waits up to 200 times 10 ms, about 2 seconds, for the file to appear, then 20 ms more for the
  // script to finish writing. If it never appears, the result is an empty string.
  std::string Recorded() {
    for (int i = 0; i < 200 && access((folder + "/args").c_str(), F_OK) != 0; ++i) usleep(10000);
    usleep(20000);
    std::ifstream in(folder + "/args");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string folder;
  std::string script;
};

TEST_F(FakeOpener, GetsTheAddressAsItsOnlyArgument) {
  ASSERT_TRUE(LaunchBrowser(script, "https://example.invalid/x?a=1&b=$(id);c"));
  // One recorded line means one argument, and the unexpanded "$(id);c" shows that no shell read
  // the address.
  EXPECT_EQ(Recorded(), "https://example.invalid/x?a=1&b=$(id);c\n");
}

TEST_F(FakeOpener, RefusedAddressesStartNothing) {
  EXPECT_FALSE(LaunchBrowser(script, "https://example.invalid/ ; touch " + folder + "/pwned"));
  EXPECT_FALSE(LaunchBrowser(script, "file:///etc/passwd"));
  // Gives an opener started by mistake time to leave its file, since checking at once could miss
  // it.
  usleep(50000);
  EXPECT_NE(access((folder + "/args").c_str(), F_OK), 0);
  EXPECT_NE(access((folder + "/pwned").c_str(), F_OK), 0);
}

TEST_F(FakeOpener, MissingOpenerIsAFailure) {
  EXPECT_FALSE(LaunchBrowser(folder + "/no-such-opener", "https://example.invalid/"));
}

}  // namespace
