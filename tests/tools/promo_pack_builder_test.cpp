// The builder's promotion pack: the shipped pack holds its description as
// worked out by hand from the format, the checker refuses what the module
// would misread, and sources that break a rule are refused with their line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "classlib/archive_index.h"
#include "tools/archive_builder/archive_builder.h"
#include "tools/archive_builder/archive_validator.h"
#include "tools/archive_builder/format.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

uint32_t U16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t S32(const Bytes& b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ShippedPromoPack : public ::testing::Test {
 protected:
  void SetUp() override {
    Diagnostics d;
    ASSERT_TRUE(BuildArchive(CVL_CONTENT_DIR, &m_result, &d)) << d.Text();
    ArchiveIndexError error;
    ASSERT_TRUE(m_index.Parse(m_result.archive.data(), m_result.archive.size(), &error));
    const ArchiveEntry* e = m_index.FindEntry(u"promo");
    ASSERT_NE(e, nullptr);
    m_offset = static_cast<size_t>(e->offset);
    m_pack = Bytes(m_result.archive.begin() + e->offset, m_result.archive.begin() + e->offset + e->size);
  }
  // Entry i's bytes by the pack's own offset table.
  Bytes Entry(size_t i) const {
    size_t n = U16(m_pack, 0);
    size_t start = 2 + 4 * n;
    return Bytes(m_pack.begin() + start + S32(m_pack, 2 + 4 * i), m_pack.begin() + start + S32(m_pack, 6 + 4 * i));
  }
  // The checker's lines after the pack's bytes from `at` become `value`.
  std::string CheckChanged(size_t at, uint8_t value) const { return CheckChanged(at, Bytes{value}); }
  std::string CheckChanged(size_t at, const Bytes& value) const {
    Bytes archive = m_result.archive;
    std::copy(value.begin(), value.end(), archive.begin() + static_cast<ptrdiff_t>(m_offset + at));
    Diagnostics d;
    ValidateArchive(archive.data(), archive.size(), "data.bar", &d);
    return d.Text();
  }
  size_t EntryStart(size_t i) const { return 2 + 4 * U16(m_pack, 0) + S32(m_pack, 2 + 4 * i); }

  BuildResult m_result;
  ArchiveIndex m_index;
  size_t m_offset = 0;
  Bytes m_pack;
};

TEST_F(ShippedPromoPack, HoldsItsDescriptionWorkedOutByHand) {
  // Eleven entries (no page-8 picture), so twelve offsets.
  ASSERT_EQ(U16(m_pack, 0), 12u);
  Bytes catalogue = Bytes{0, 0} +                                                  // not used
                    Bytes{1, 0, 3, 0} + Ascii("sdl") +                             // setups
                    Bytes{3, 0, 8, 0} + Ascii("missions") + Bytes{8, 0} + Ascii("controls") + Bytes{6, 0} +
                    Ascii("source") +                                              // items
                    Bytes{4, 0, 2, 0} + Ascii("m1") + Bytes{2, 0} + Ascii("m2") + Bytes{2, 0} + Ascii("m3") +
                    Bytes{3, 0} + Ascii("all") +                                   // list 0
                    Bytes{4, 0, 4, 0} + Ascii("move") + Bytes{3, 0} + Ascii("aim") + Bytes{4, 0} + Ascii("fire") +
                    Bytes{4, 0} + Ascii("keys") +                                  // list 1
                    Bytes{0, 0} +                                                  // list 2
                    Bytes{0, 0} +                                                  // page-8 flag
                    Bytes{8, 0} + Ascii("standard");
  EXPECT_EQ(Entry(0), catalogue);

  // Texts of setup 0: size, L, the data, 0, C = 28, then 27 end offsets.
  Bytes texts = Entry(1);
  uint32_t length = U16(texts, 2);
  size_t data = 4;
  size_t count = U16(texts, data + length + 2);
  ASSERT_EQ(count, 28u);
  EXPECT_EQ(U16(texts, 0), texts.size() - 2);
  auto text = [&](size_t i) {
    size_t begin = i == 0 ? 0 : U16(texts, data + length + 4 + 2 * (i - 1));
    size_t end = i + 1 == count ? length : U16(texts, data + length + 4 + 2 * i);
    return std::string(texts.begin() + data + begin, texts.begin() + data + end);
  };
  EXPECT_EQ(text(3), "");
  EXPECT_EQ(text(4), "MISSIONS");
  EXPECT_EQ(text(10), "READ MORE");
  EXPECT_EQ(text(27), "ALL CONTROLS");

  // The font: its picture, then records of 6 bytes, the space first.
  Bytes font = Entry(2);
  size_t png = U16(font, 0);
  EXPECT_EQ(Bytes(font.begin() + 2, font.begin() + 6), (Bytes{0x89, 'P', 'N', 'G'}));
  uint32_t recordBytes = U16(font, 2 + png);
  EXPECT_EQ(recordBytes % 6, 0u);
  EXPECT_EQ(U16(font, 4 + png), static_cast<uint32_t>('_'));
  EXPECT_EQ(Bytes(font.begin() + 6 + png, font.begin() + 12 + png), (Bytes{' ', 0, 0, 0, 9, 20}));

  // Fourteen interface pictures; page 3's entry holds its picture and the setup's.
  auto pictures = [&](size_t entry) {
    Bytes e = Entry(entry);
    size_t n = 0;
    for (size_t at = 0; at < e.size(); at += 2 + U16(e, at)) ++n;
    return n;
  };
  EXPECT_EQ(pictures(3), 14u);
  EXPECT_EQ(pictures(7), 2u);
  EXPECT_EQ(pictures(8), 3u);
  EXPECT_EQ(pictures(10), 1u);
}

TEST_F(ShippedPromoPack, CheckerRefusesWhatTheModuleWouldMisread) {
  auto refused = [&](size_t at, uint8_t value, const std::string& message) {
    std::string lines = CheckChanged(at, value);
    EXPECT_NE(lines.find("data.bar: promo: error: " + message), std::string::npos) << lines;
  };
  refused(1, 0xFF, "the offset table runs past the pack");
  // Offset 1 below offset 0.
  refused(2 + 4 + 3, 0xFF, "offset 1 (");
  // A text in lower case, which the font lacks: text 4's first byte.
  Bytes texts = Entry(1);
  size_t fourth = U16(texts, 4 + U16(texts, 2) + 4 + 2 * 3);
  refused(EntryStart(1) + 4 + fourth, 'm', "text 4 of setup 0 uses \"m\", which the font lacks");
  // The space glyph's x moved outside the picture.
  size_t png = U16(Entry(2), 0);
  refused(EntryStart(2) + 6 + png + 2, 0xFF, "glyph 32 lies outside the font picture");
  EXPECT_EQ(CheckChanged(0, 12).find("promo"), std::string::npos);
}

TEST_F(ShippedPromoPack, CheckerRefusesALastKeyThatMeetsTheModulesOwnKeys) {
  // List 0's last key "all" becomes "elf", which ends "self" (string constant 12).
  Bytes catalogue = Entry(0);
  auto at = std::search(catalogue.begin(), catalogue.end(), std::begin("all"), std::end("all") - 1);
  ASSERT_NE(at, catalogue.end());
  std::string lines = CheckChanged(EntryStart(0) + static_cast<size_t>(at - catalogue.begin()), Ascii("elf"));
  EXPECT_NE(lines.find("data.bar: promo: error: the last key \"elf\" of a list and string constant 12 (\"self\")"),
            std::string::npos)
      << lines;
}

// --------------------------------------------------------- sources

class PromoSource : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/cvl-promo-src-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    m_dir = name;
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string Write(const std::string& source) {
    std::ofstream(m_dir / "p.txt") << source;
    ManifestEntry entry{"promo", "promo", {"p.txt"}, "manifest.txt:9"};
    Diagnostics d;
    FormatWriteContext context{&entry, m_dir, &d};
    Bytes data;
    FindArchiveFormat("promo")->write(context, &data);
    return d.Text();
  }

  fs::path m_dir;
};

TEST_F(PromoSource, RefusedRecordsNameTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"setup \"s\"\nitems \"a\"\n", "p.txt:2: error: unknown record \"items\""},
      {"key 3 \"a\"\n", "p.txt:1: error: key takes LIST (0..2) \"NAME\""},
      {"item \"\\u0100\"\n", "p.txt:1: error: catalogue names are one byte a character (ISO-8859-1)"},
      {"text 0 1 \"A\"\ntext 0 1 \"B\"\n", "p.txt:2: error: a text given twice"},
      {"layout \"x\" 5\n", "p.txt:1: error: glyph records are 4 or 6 bytes"},
      {"image 2 a.png\n", "p.txt:1: error: image takes ENTRY (3..11) FILE"},
      {"image 4 ../a.png\n", "p.txt:1: error: a file inside content/"},
      {"page8 1 2\n", "p.txt:1: error: unexpected words at the end"},
      {"glyph \"AB\" 0 0 1 1\n", "p.txt:1: error: a glyph's character is one quoted character"},
  };
  for (const auto& [source, message] : cases) {
    EXPECT_NE(Write(source).find(m_dir.string() + "/" + message), std::string::npos) << source << Write(source);
  }
}

// The module searches a property for KEY followed by "=": a key that ends
// another key read from the same property would find the other's entry.
TEST_F(PromoSource, KeysThatEndOneAnotherInOnePropertyAreRefused) {
  const struct {
    const char* source;
    const char* line;     // the refused line, "" when the source is sound
    const char* message;  // followed by the other key's line
    const char* other;
  } cases[] = {
      {"item \"ba\"\nitem \"a\"\n", "p.txt:2", "key \"a\" ends key \"ba\" of ", "p.txt:1"},
      {"item \"a\"\nitem \"ba\"\n", "p.txt:2", "key \"ba\" ends in key \"a\" of ", "p.txt:1"},
      {"key 0 \"m1\"\nkey 0 \"1\"\nkey 0 \"all\"\n", "p.txt:2", "key \"1\" ends key \"m1\" of ", "p.txt:1"},
      {"key 1 \"aim\"\nkey 1 \"aim\"\nkey 1 \"keys\"\n", "p.txt:2", "key \"aim\" is given twice (also ",
       "p.txt:1"},
      // The lists' last keys share the link template.
      {"key 0 \"m1\"\nkey 0 \"ball\"\nkey 1 \"y\"\nkey 1 \"all\"\n", "p.txt:4",
       "key \"all\" ends key \"ball\" of ", "p.txt:2"},
      // Read from different properties: no clash.
      {"key 0 \"m1\"\nkey 0 \"1\"\n", "", "", ""},
      {"item \"a\"\nkey 0 \"ba\"\nkey 0 \"x\"\n", "", "", ""},
      {"key 2 \"a\"\nkey 2 \"ba\"\n", "", "", ""},
  };
  for (const auto& c : cases) {
    std::string lines = Write(c.source);
    if (*c.line == 0) {
      EXPECT_EQ(lines.find("key"), std::string::npos) << c.source << lines;
      continue;
    }
    std::string expected = m_dir.string() + "/" + c.line + ": error: " + c.message + m_dir.string() + "/" + c.other;
    EXPECT_NE(lines.find(expected), std::string::npos) << c.source << lines;
  }
}

}  // namespace
