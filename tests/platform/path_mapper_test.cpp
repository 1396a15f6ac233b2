/*
 * Checks how a UTF-16 path from the game becomes one file name in the installation folder, and
 * which paths are refused for which reason. The fixture sets the folder, which MapVirtualPath
 * reads as shared state, before each test and clears it afterwards. Most tests go through Map,
 * then compare the result, the real path and the log lines together. A refusal logs one line and
 * leaves the output string alone, while an accepted path logs nothing. The large table covers the
 * reasons, and the smaller tests cover the wording of the line, the separate file name, missing
 * input and the form of the folder.
 */
#include "platform/host/path_mapper.h"

#include <gtest/gtest.h>

#include <string>

#include "file_test_support.h"

namespace {

class PathMapperTest : public ::testing::Test {
 protected:
  void SetUp() override { SetInstallFolder("/srv/game"); }
  // The folder outlives the fixture, so it is cleared here and no later test can depend on it.
  void TearDown() override { SetInstallFolder(""); }

  // Passes the length explicitly, so NUL units inside or at the end of the string reach the
  // mapper. `real` may stay null where only the result or the log matters.
  PathCheck Map(const std::u16string& path, std::string* real = nullptr) {
    return MapVirtualPath(path.data(), static_cast<int32_t>(path.size()), real);
  }

  // Collects the log lines. Take empties it, so each check sees only the lines since the last one.
  LogLines m_log;
};

struct MapperCase {
  const char* what;
  std::u16string path;
  PathCheck check;
  std::string real;  // for accepted paths
};

// Ends in a backslash, so a case can append the file name directly.
const std::u16string kPrefix = InstallPath(u"");

TEST_F(PathMapperTest, AcceptsOneFileInTheFolderAndNothingElse) {
  // 255 bytes is the longest file name Linux allows, counted without the folder or prefix. The
  // same name is built narrow and in UTF-16: 255 units pass, and one more is refused.
  const std::string name255(255, 'n');
  const std::u16string unit255(255, u'n');
  // The prefix or a single leading '/' is taken off once, and so is one closing NUL: "a\0\0" keeps
  // a NUL and is refused as a control character. Where a path breaks several rules, the table
  // fixes which reason wins: "..\x" counts as a separator and not a dot name, and U+015C in place
  // of the first backslash gives kWideUnit although backslashes follow.
  const MapperCase cases[] = {
      // What the runtime builds.
      {"archive path", std::u16string(kResourceArchivePath), PathCheck::kAccepted, "/srv/game/data.bar"},
      {"lower-cased store file", u"\\program files\\corvanel\\thornveil\\rms_save.db",
       PathCheck::kAccepted, "/srv/game/rms_save.db"},
      {"record file", u"\\program files\\corvanel\\thornveil\\rms_save.db_1.db",
       PathCheck::kAccepted, "/srv/game/rms_save.db_1.db"},
      {"prefix in any ASCII case", u"\\PROGRAM FILES\\corvanel\\ThornVeil\\x.db", PathCheck::kAccepted,
       "/srv/game/x.db"},
      {"String terminator dropped", kPrefix + std::u16string(u"a.db\0", 5), PathCheck::kAccepted,
       "/srv/game/a.db"},
      // Loose ".bar" files and other bare names land in the same folder.
      {"bare name", u"vexo.bar", PathCheck::kAccepted, "/srv/game/vexo.bar"},
      {"resource name with '/'", u"/vexo.bar", PathCheck::kAccepted, "/srv/game/vexo.bar"},
      {"bare dump name", u"memdump.dat", PathCheck::kAccepted, "/srv/game/memdump.dat"},
      {"three dots are a name", u"...", PathCheck::kAccepted, "/srv/game/..."},
      {"Latin-1 unit keeps its byte", u"caf\u00e9.db", PathCheck::kAccepted, "/srv/game/caf\xe9.db"},
      {"NAME_MAX bytes", kPrefix + unit255, PathCheck::kAccepted, "/srv/game/" + name255},
      // Traversal and separators, both directions.
      {"parent after prefix", kPrefix + u"..", PathCheck::kDotName, ""},
      {"dot after prefix", kPrefix + u".", PathCheck::kDotName, ""},
      {"bare parent", u"..", PathCheck::kDotName, ""},
      {"resource-style parent", u"/..", PathCheck::kDotName, ""},
      {"parent then name", kPrefix + u"..\\x", PathCheck::kSeparator, ""},
      {"backslash in name", kPrefix + u"a\\b", PathCheck::kSeparator, ""},
      {"slash in name", kPrefix + u"a/b", PathCheck::kSeparator, ""},
      {"doubled backslash", kPrefix + u"\\x", PathCheck::kSeparator, ""},
      {"device root", u"\\x", PathCheck::kSeparator, ""},
      {"absolute host path", u"/etc/passwd", PathCheck::kSeparator, ""},
      {"doubled slash", u"//x", PathCheck::kSeparator, ""},
      {"drive letter", u"c:\\x", PathCheck::kSeparator, ""},
      {"prefix with slashes", u"/program files/corvanel/thornveil/x", PathCheck::kSeparator, ""},
      {"other folder", u"\\Program Files\\Corvanel\\Thornveil2\\x", PathCheck::kSeparator, ""},
      // Empty names.
      {"empty path", u"", PathCheck::kEmpty, ""},
      {"prefix alone", kPrefix, PathCheck::kEmpty, ""},
      {"slash alone", u"/", PathCheck::kEmpty, ""},
      {"terminator alone", std::u16string(1, u'\0'), PathCheck::kEmpty, ""},
      // Control characters, NUL among them.
      {"NUL inside", std::u16string(u"a\0b", 3), PathCheck::kControl, ""},
      {"NUL before terminator", std::u16string(u"a\0\0", 3), PathCheck::kControl, ""},
      {"line feed", u"a\nb", PathCheck::kControl, ""},
      {"C0 control", u"\u0001x", PathCheck::kControl, ""},
      {"DEL", u"a\u007f", PathCheck::kControl, ""},
      {"C1 control", u"a\u0085", PathCheck::kControl, ""},
      // Units whose low byte would be a separator, a dot or NUL.
      {"U+012F narrows to '/'", u"a\u012fb", PathCheck::kWideUnit, ""},
      {"U+015C narrows to '\\'", kPrefix + u"\u015c..", PathCheck::kWideUnit, ""},
      {"U+012E narrows to '.'", u"\u012e\u012e", PathCheck::kWideUnit, ""},
      {"U+0100 narrows to NUL", u"a\u0100", PathCheck::kWideUnit, ""},
      {"wide unit in the prefix", u"\u015cProgram Files\\Corvanel\\Thornveil\\x", PathCheck::kWideUnit, ""},
      // Lengths.
      {"NAME_MAX + 1 bytes", kPrefix + unit255 + u"n", PathCheck::kTooLong, ""},
      {"bare NAME_MAX + 1", u"/" + unit255 + u"n", PathCheck::kTooLong, ""},
      {"huge path", std::u16string(100000, u'a'), PathCheck::kTooLong, ""},
      // Temporary files of replacing writes are never reached.
      {"temporary file", kPrefix + u".cvl-tmp-Ab12Cd", PathCheck::kTemporary, ""},
      {"bare temporary file", u".cvl-tmp-x", PathCheck::kTemporary, ""},
      // Nor is the single-instance lock.
      {"lock file", kPrefix + u"thornveil.lock", PathCheck::kReserved, ""},
      {"bare lock file", u"/thornveil.lock", PathCheck::kReserved, ""},
      {"a longer name is a name", u"thornveil.lock2", PathCheck::kAccepted, "/srv/game/thornveil.lock2"},
  };
  for (const MapperCase& c : cases) {
    // Adds the case's name to each failure inside the loop.
    SCOPED_TRACE(c.what);
    // A marker value: a refused path must leave the caller's string as it was, and not clear it or
    // fill it in part.
    std::string real = "untouched";
    EXPECT_EQ(Map(c.path, &real), c.check);
    // Taken in each round, so that a line from one case cannot be counted in the next.
    Lines lines = m_log.Take();
    if (c.check == PathCheck::kAccepted) {
      EXPECT_EQ(real, c.real);
      EXPECT_TRUE(lines.empty());
    } else {
      EXPECT_EQ(real, "untouched");
      // An ASSERT, because the next check reads lines[0].
      ASSERT_EQ(lines.size(), 1u);
      // Compares only up to the opening quote. How the path itself is written out is checked in
      // the next test.
      EXPECT_EQ(lines[0].rfind(std::string("file path refused (") + PathCheckReason(c.check) + "): \"", 0), 0u)
          << lines[0];
    }
  }
}

TEST_F(PathMapperTest, RefusalLineShowsThePathEscaped) {
  const struct {
    std::u16string path;
    std::string line;
  } cases[] = {
      {kPrefix + u"..", "file path refused (dot name): \"\\Program Files\\Corvanel\\Thornveil\\..\""},
      {u"a\u012fb", "file path refused (unit above 0xFF): \"a\\u012Fb\""},
      {std::u16string(u"a\nb\"\0", 5), "file path refused (control character): \"a\\x0Ab\\x22\""},
      {std::u16string(300, u'x'),
       "file path refused (file name too long): \"" + std::string(96, 'x') + "...\""},
  };
  for (const auto& c : cases) {
    // Called without an output string: a refusal is logged whether or not the caller wants the
    // real path.
    Map(c.path);
    EXPECT_EQ(m_log.Take(), Lines{c.line});
  }
}

TEST_F(PathMapperTest, FileNameAloneIsReported) {
  std::string real, name;
  std::u16string path = InstallPath(u"rms_save.db");
  // The optional fourth argument receives the name without its folder, in addition to the full
  // path.
  ASSERT_EQ(MapVirtualPath(path.data(), static_cast<int32_t>(path.size()), &real, &name),
            PathCheck::kAccepted);
  EXPECT_EQ(name, "rms_save.db");
  EXPECT_EQ(real, "/srv/game/rms_save.db");
}

TEST_F(PathMapperTest, NoSpanOrNoFolderIsRefused) {
  // A null pointer and a negative length are both refused as no path, with the folder still set,
  // so the cause is the span alone. The log shows them as empty quotes.
  EXPECT_EQ(MapVirtualPath(nullptr, 3, nullptr), PathCheck::kNoPath);
  EXPECT_EQ(MapVirtualPath(u"abc", -1, nullptr), PathCheck::kNoPath);
  // Without a folder even a good name is refused; otherwise it would turn into a path at the root
  // or in the working directory.
  SetInstallFolder("");
  EXPECT_EQ(Map(u"data.bar"), PathCheck::kNoFolder);
  EXPECT_EQ(m_log.Take(), (Lines{"file path refused (no path): \"\"", "file path refused (no path): \"\"",
                                 "file path refused (no installation folder): \"data.bar\""}));
}

// All closing slashes go, not just one. "/" shrinks to nothing, and joining then gives "/a.db" and
// not "//a.db". A relative folder stays relative.
TEST_F(PathMapperTest, FolderTrailingSlashesAreDropped) {
  const struct {
    const char* folder;
    const char* real;
  } cases[] = {
      {"/srv/game///", "/srv/game/a.db"},
      {"/", "/a.db"},
      {"relative/dir/", "relative/dir/a.db"},
  };
  for (const auto& c : cases) {
    // Replaces the folder from SetUp for this round; TearDown clears the last one.
    SetInstallFolder(c.folder);
    std::string real;
    ASSERT_EQ(Map(u"a.db", &real), PathCheck::kAccepted) << c.folder;
    EXPECT_EQ(real, c.real);
  }
}

}  // namespace
