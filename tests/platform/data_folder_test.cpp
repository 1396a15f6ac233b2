// The read-only data folder behind the installation folder: reads of a file
// the installation folder lacks come from it, writes never go there, and a
// refused path is refused in both.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "file_test_support.h"

namespace {

// The base class makes the installation folder first and removes it last. The data folder setting
// is cleared before its folder is deleted, so no later test is left pointing at it.
class DataFolderTest : public FileFolderTest {
 protected:
  void SetUp() override {
    FileFolderTest::SetUp();
    char name[] = "/tmp/cvl-data-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    m_data = name;
    SetDataFolder(m_data);
  }
  void TearDown() override {
    SetDataFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(m_data, ignored);
    FileFolderTest::TearDown();
  }

  // Adds a terminating zero that Count then includes in the length, so the file layer has to
  // accept a counted terminator. Other tests here pass names without one.
  static std::u16string Path(const std::string& name) {
    std::u16string units = InstallPath(std::u16string(name.begin(), name.end()));
    units.push_back(u'\0');
    return units;
  }
  static int32_t Count(const std::u16string& s) { return static_cast<int32_t>(s.size()); }
  // Put and Get work on real paths and go round the file layer, so they show which of the two
  // folders was really touched.
  static void Put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static std::string ReadVirtual(const std::string& name) {
    std::u16string p = Path(name);
    std::unique_ptr<HostFileReader> reader = OpenFileForReading(p.data(), Count(p));
    // A marker instead of empty text, so that a file which isn't there can be told from one with
    // no content.
    if (!reader) return "<missing>";
    std::string out(static_cast<size_t>(reader->Size()), '\0');
    // Cut to the count Read returned, so a short read shows as shorter text and not as trailing
    // zeros.
    out.resize(static_cast<size_t>(reader->Read(reinterpret_cast<uint8_t*>(out.data()),
                                                static_cast<int32_t>(out.size()))));
    return out;
  }
  std::string Data(const std::string& name) const { return m_data + "/" + name; }

  std::string m_data;
};

TEST_F(DataFolderTest, MissingFilesAreReadFromTheDataFolder) {
  Put(Data("data.bar"), "shipped archive");
  std::u16string p = Path("data.bar");
  EXPECT_TRUE(FileExists(p.data(), Count(p)));
  // "shipped archive" is 15 bytes long, and the length is found although only the data folder has
  // the file.
  EXPECT_EQ(FileLength(p.data(), Count(p)), 15);
  EXPECT_EQ(ReadVirtual("data.bar"), "shipped archive");
  EXPECT_EQ(ReadVirtual("other.bin"), "<missing>");

  // A bare resource name reaches the same folders.
  std::u16string bare = u"/data.bar";
  EXPECT_TRUE(FileExists(bare.data(), Count(bare)));
  // Falling back, and even missing a file in both folders, writes nothing to the log.
  EXPECT_EQ(m_log.Take(), Lines{});
}

TEST_F(DataFolderTest, TheInstallationFolderComesFirst) {
  Put(Data("vexo.bar"), "shipped");
  Put(Real("vexo.bar"), "local");
  EXPECT_EQ(ReadVirtual("vexo.bar"), "local");
}

TEST_F(DataFolderTest, WritesNeverGoToTheDataFolder) {
  Put(Data("save.dat"), "shipped save");
  std::u16string p = Path("save.dat");
  std::unique_ptr<HostFileWriter> writer = OpenFileForReplacing(p.data(), Count(p));
  ASSERT_NE(writer, nullptr);
  ASSERT_TRUE(writer->Write(reinterpret_cast<const uint8_t*>("mine"), 4));
  ASSERT_TRUE(writer->Close());
  EXPECT_EQ(Get(Real("save.dat")), "mine");
  EXPECT_EQ(Get(Data("save.dat")), "shipped save");
  // The read now finds the new local file first, so the shipped save is hidden but unchanged.
  EXPECT_EQ(ReadVirtual("save.dat"), "mine");

  // Emptying a file the data folder ships makes an empty local one.
  Put(Data("store.rms"), "records");
  std::u16string store = Path("store.rms");
  EXPECT_TRUE(TruncateFile(store.data(), Count(store)));
  EXPECT_EQ(Get(Data("store.rms")), "records");
  // Empty text, not "records": the empty local file hides the shipped one, so the emptied store
  // stays empty for later reads.
  EXPECT_EQ(ReadVirtual("store.rms"), "");
}

// The nested file really exists in the data folder, so trying that folder after a refusal would
// find it. Three names give three log lines, so a refusal is reported once and not again for the
// second folder.
TEST_F(DataFolderTest, RefusedNamesAreRefusedInBothFolders) {
  Put(Data("x"), "data");
  std::filesystem::create_directory(Data("sub"));
  Put(Data("sub/y"), "nested");
  for (const char16_t* name : {u"sub\\y", u"sub/y", u".."}) {
    std::u16string p = InstallPath(name);
    EXPECT_FALSE(FileExists(p.data(), Count(p)));
  }
  EXPECT_EQ(m_log.Take().size(), 3u);
}

// A refused link is final. The shipped file of the same name isn't used in its place, although the
// plain lookup of a missing name would have reached it.
TEST_F(DataFolderTest, ALinkInTheInstallationFolderIsNotBypassed) {
  Put(Data("link.bin"), "shipped");
  Put(m_folder + "/target.bin", "target");
  ASSERT_EQ(::symlink((m_folder + "/target.bin").c_str(), Real("link.bin").c_str()), 0);
  EXPECT_EQ(ReadVirtual("link.bin"), "<missing>");
  EXPECT_EQ(m_log.Take(), Lines{"file open refused (symbolic link): link.bin"});
}

// Mapping only builds a path, so it succeeds without the file being there. Trailing slashes are
// cut from the setting, and an empty setting turns the fallback off.
TEST_F(DataFolderTest, DataFolderSetting) {
  std::string path;
  EXPECT_TRUE(MapToDataFolder("data.bar", &path));
  EXPECT_EQ(path, m_data + "/data.bar");
  SetDataFolder(m_data + "//");
  EXPECT_EQ(GetDataFolder(), m_data);
  SetDataFolder(m_folder);
  EXPECT_FALSE(MapToDataFolder("data.bar", &path)) << "the same folder: nothing to fall back to";
  SetDataFolder("");
  EXPECT_FALSE(MapToDataFolder("data.bar", &path));
  Put(Real("z"), "");
  EXPECT_EQ(ReadVirtual("nothing"), "<missing>");
}

}  // namespace
