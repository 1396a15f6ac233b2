// The builder's resource packs, serialized arrays and text packs: what it
// writes equals bytes worked out by hand from each format, reads back equal
// to its sources by the framework's rules, and sources that break a reader's
// rule are refused with their file and line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "classlib/archive_index.h"
#include "tools/archive_builder/archive_builder.h"
#include "tools/archive_builder/archive_validator.h"
#include "tools/archive_builder/archive_writer.h"
#include "tools/archive_builder/name_headers.h"
#include "tools/archive_builder/pack_layout.h"
#include "tools/archive_builder/pack_manifest.h"
#include "tools/archive_builder/serialized_array_source.h"
#include "tools/archive_builder/text_source.h"
#include "tools/archive_builder/text_table_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Binary mode hands over the bytes as they are stored. A file that cannot be opened yields an
// empty string, which the source parsers then refuse.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A failed parse marks the test as failed but does not stop it, because a fatal assertion cannot
// be used in a function that returns a value. The caller then goes on with whatever the parser
// left in `array`.
ArrayValue ParseArray(const std::string& text, Diagnostics* d) {
  ArrayValue array;
  EXPECT_TRUE(ParseArraySource(text, "t.array", &array, d)) << d->Text();
  return array;
}

// The first byte packs three things: the low bits give the kind (bytes 0, shorts 1, ints 2,
// objects 3), 0x08 marks a 16-bit count, and 0x10 or 0x20 marks values of 16 or 32 bits. So
// "ints16 wide" is 0x10 + 0x08 + 0x02 = 0x1A. Count and values are little-endian: the count 1
// becomes 01 00 and the value 256 becomes 00 01.
TEST(SerializedArrayWriter, BytesWorkedOutByHand) {
  struct Case {
    const char* source;
    Bytes bytes;
  };
  // Two rules hide in these rows. A bytes array takes signed and unsigned spellings, so -1 and 255
  // both become 0xFF. Values may also run on over further lines, so the last row is one array of
  // four ints, not three arrays.
  const Case cases[] = {
      {"bytes 1 -1 255", {0x00, 0x03, 0x01, 0xFF, 0xFF}},
      {"bytes wide 5", {0x08, 0x01, 0x00, 0x05}},
      {"shorts8 -2", {0x01, 0x01, 0xFE}},
      {"shorts16 4660 -1", {0x11, 0x02, 0x34, 0x12, 0xFF, 0xFF}},
      {"ints8 0x7F", {0x02, 0x01, 0x7F}},
      {"ints16 wide 256", {0x1A, 0x01, 0x00, 0x00, 0x01}},
      {"ints32 0xFFFFFFFF 305419896", {0x22, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
      {"objects 2\nbytes 5\n# a comment between elements\nobjects 0", {0x03, 0x02, 0x00, 0x01, 0x05, 0x03, 0x00}},
      {"objects wide 1\nints8\n", {0x0B, 0x01, 0x00, 0x02, 0x00}},
      {"ints16 1 2\n3\n  4", {0x12, 0x04, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00}},
  };
  for (const Case& c : cases) {
    Diagnostics d;
    Bytes out;
    EncodeArray(ParseArray(c.source, &d), &out);
    EXPECT_EQ(out, c.bytes) << c.source;
  }
  // 256 values take the 16-bit count by themselves.
  std::string many = "bytes";
  // A one-byte count ends at 255, so 256 elements are the smallest number that forces the wide
  // form without the word "wide" in the source.
  for (int i = 0; i < 256; ++i) many += " 7";
  Diagnostics d;
  Bytes out;
  EncodeArray(ParseArray(many, &d), &out);
  // Header 0x08, count 0x0100 as 00 01, then the first value. The size below is those three
  // leading bytes plus one byte for each of the 256 values.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0x08, 0x00, 0x01, 0x07}));
  EXPECT_EQ(out.size(), 3u + 256u);
}

TEST(SerializedArrayWriter, ReadsBackEqual) {
  Diagnostics d;
  std::string deep;
  // Fifteen nested objects arrays and the shorts inside them make 16 levels, the deepest nesting
  // the parser accepts. The refusal test below goes one level further.
  for (int i = 1; i < 16; ++i) deep += "objects 1\n";
  deep += "shorts16 -32768 32767\n";
  // The sources use the end values of the ranges, such as -32768 and 32767, because a slip in sign
  // extension or width shows there first. The first one also has an empty array between its
  // siblings, where a wrong element length would shift whatever follows.
  for (const std::string& source :
       {std::string("objects 3\nbytes -128 127\nobjects 2\nints32 -2147483648\nshorts8\nints16 wide 9"),
        deep, std::string("ints8 -128 0 127")}) {
    ArrayValue array = ParseArray(source, &d);
    Bytes bytes;
    EncodeArray(array, &bytes);
    ArrayValue back;
    size_t used = 0;
    std::string problem;
    ASSERT_TRUE(DecodeArray(bytes.data(), bytes.size(), &back, &used, &problem)) << problem;
    // The decoder reports how far it read. Equality with the whole buffer shows that the encoder
    // wrote nothing after the array, which comparing the arrays alone would not notice.
    EXPECT_EQ(used, bytes.size());
    EXPECT_TRUE(back == array) << source;
  }
}

TEST(SerializedArrayWriter, RefusedSourcesNameTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"", "t.array: error: no array"},
      {"floats 1", "t.array:1: error: unknown array kind \"floats\""},
      {"bytes 256", "t.array:1: error: bytes holds values from -128 to 255, not \"256\""},
      {"shorts8\n200", "t.array:2: error: shorts8 holds values from -128 to 127, not \"200\""},
      {"ints16 1 x", "t.array:1: error: ints16 holds values from -32768 to 32767, not \"x\""},
      {"5 6", "t.array:1: error: values must follow a typed array's line"},
      {"objects 2\nbytes 1", "t.array: error: an objects array lacks 1 of its elements"},
      {"bytes 1\nbytes 2", "t.array:2: error: a file holds one array: this one follows its end"},
      {"objects 70000", "t.array:1: error: objects takes a count from 0 to 65535"},
  };
  // The first diagnostic alone is compared, so follow-up errors may change freely. The check for
  // an empty list must stay fatal, since the line after it reads element 0.
  for (const Case& c : cases) {
    Diagnostics d;
    ArrayValue array;
    EXPECT_FALSE(ParseArraySource(c.source, "t.array", &array, &d)) << c.source;
    ASSERT_FALSE(d.lines().empty()) << c.source;
    EXPECT_EQ(d.lines()[0], c.error);
  }
  std::string deep;
  for (int i = 0; i < 16; ++i) deep += "objects 1\n";
  deep += "bytes\n";
  Diagnostics d;
  ArrayValue array;
  EXPECT_FALSE(ParseArraySource(deep, "t.array", &array, &d));
  EXPECT_EQ(d.lines().at(0), "t.array:17: error: arrays nest deeper than 16 levels");
}

// The three-part pack of the framework's reader test, written out by hand:
// five entries, parts from entries 0, 2 and 4.
const Bytes kMulti0 = {0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x04, 0x00,
                       0x16, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x1A, 0x00,
                       0x00, 0x00, 0x01, 'a',  0x02, 'b'};
// Parts after the first have no counts, only their own offset table, measured from the start of
// that part. Two entries need three offsets, 12 bytes, so the data starts at 0x0C; the last
// offset, 0x10, is the end of the part.
const Bytes kMulti1 = {0x0C, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00,
                       0x10, 0x00, 0x00, 0x00, 0x03, 'c',  0x04, 'd'};
// One entry needs two offsets: it starts at 8 and ends at 11, which covers the type byte and the
// two letters.
const Bytes kMulti2 = {0x08, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x05, 'e', 'e'};

TEST(PackWriter, PartsWorkedOutByHandAndReadBack) {
  std::vector<PackEntryData> entries;
  for (const char* payload : {"a", "b", "c", "d", "ee"}) {
    PackEntryData e;
    e.empty = false;
    // The type is taken from the size before the entry is added, so the five entries get types 1
    // to 5. These are the bytes standing before the letters in the arrays above.
    e.type = static_cast<uint8_t>(entries.size() + 1);
    e.payload.assign(payload, payload + std::strlen(payload));
    entries.push_back(e);
  }
  std::vector<Bytes> parts;
  std::string problem;
  // The list gives the first entry of each part: entries 0 and 1 go to the first part, 2 and 3 to
  // the second, and 4 alone to the third.
  ASSERT_TRUE(LayOutPack(entries, {0, 2, 4}, &parts, &problem)) << problem;
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], kMulti0);
  EXPECT_EQ(parts[1], kMulti1);
  EXPECT_EQ(parts[2], kMulti2);

  PackHeaderView header;
  ASSERT_TRUE(ReadPackHeaderBytes(parts[0].data(), parts[0].size(), &header, &problem)) << problem;
  std::vector<PackEntryView> views;
  // The header is read once from part 0 and passed along for the other parts, which cannot be
  // split into entries without it. Each call adds to `views`, so after three calls the vector runs
  // over the whole pack in entry order.
  for (int32_t p = 0; p < 3; ++p) {
    ASSERT_TRUE(ReadPackPartEntries(parts[p].data(), parts[p].size(), p, header, &views, &problem))
        << problem;
  }
  ASSERT_EQ(views.size(), 5u);
  // A view covers the type byte as well as the payload, hence the leading 5. Code that wants the
  // payload must skip one byte.
  EXPECT_EQ(Bytes(views[4].data, views[4].data + views[4].size), (Bytes{0x05, 'e', 'e'}));

  // An empty entry: no bytes at all; an empty pack: the header and one offset.
  ASSERT_TRUE(LayOutPack({PackEntryData{}}, {0}, &parts, &problem));
  // The header takes 6 bytes and the two offsets 8, so the data would start at 14. Both offsets
  // are 0x0E, and equal neighbours are how the format says that an entry is empty; not even a type
  // byte is written.
  EXPECT_EQ(parts[0], (Bytes{0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00}));
  ASSERT_TRUE(LayOutPack({}, {0}, &parts, &problem));
  // With no entries the single offset is both start and end: 6 header bytes plus 4 make 0x0A.
  EXPECT_EQ(parts[0], (Bytes{0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00}));
  // A first entry given twice would leave the middle part without entries, so the list must rise
  // strictly.
  EXPECT_FALSE(LayOutPack(entries, {0, 2, 2}, &parts, &problem));
  EXPECT_EQ(problem, "first entries of the parts do not ascend");
}

TEST(PackManifest, RefusedLayoutsNameTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  // Numbers are written out in the manifest and must match the entry's position, so a forgotten or
  // reordered line is an error instead of a silent renumbering. A part left empty at the end is
  // reported on the line of its pack, not on the "part" line.
  const Case cases[] = {
      {"0 A array x", "p.txt:1: error: a \"pack NAME\" line must come first"},
      {"pack P\n1 A empty", "p.txt:2: error: entry number must be 0 (entries are numbered from 0 with none left out)"},
      {"pack P\n0 A empty\n2 B empty", "p.txt:3: error: entry number must be 1 (entries are numbered from 0 with none left out)"},
      {"pack P\n0 A empty\n1 A empty", "p.txt:3: error: entry name A is used twice in pack P"},
      {"pack P\npart\n0 A empty", "p.txt:2: error: a part must follow an entry of the part before it"},
      {"pack P\n0 A empty\npart", "p.txt:1: error: pack P ends with a part that holds no entry"},
      {"pack P\n0 A", "p.txt:2: error: entry 0 has no kind"},
      {"pack P\npack P", "p.txt:2: error: pack P is laid out twice"},
      {"pack 9x", "p.txt:1: error: pack name \"9x\" must be letters and digits, a letter first"},
  };
  for (const Case& c : cases) {
    Diagnostics d;
    std::vector<PackSource> packs;
    EXPECT_FALSE(ParsePackManifest(c.source, "p.txt", &packs, &d)) << c.source;
    ASSERT_FALSE(d.lines().empty()) << c.source;
    EXPECT_EQ(d.lines()[0], c.error);
  }
  Diagnostics d;
  std::vector<PackSource> packs;
  ASSERT_TRUE(ParsePackManifest("pack P\n0 A empty\n1 - empty\npart\n2 C empty", "p.txt", &packs, &d));
  // A "part" line makes the next entry the first of a new part, here entry 2. The second entry is
  // named "-", a name the parser accepts.
  EXPECT_EQ(packs[0].partFirstEntries, (std::vector<int32_t>{0, 2}));
  // The constant holds the entry's number in the whole pack: C is the first entry of its part, yet
  // its value is 2, not 0.
  EXPECT_NE(GeneratePackEntryNamesHeader(packs, "p.txt").find("constexpr int32_t kEntry_P_C = 2;"),
            std::string::npos);
}

TEST(TextSource, TheSplittingRuleAndThePlaceholders) {
  struct Case {
    const char* source;
    const char* error;
  };
  // Entry 1 is the shared table and numbers its texts from 0; another table continues one past the
  // shared table's end. With two shared texts, table 0 must start at 2. The doubled backslash in
  // the surrogate row leaves the escape for the parser to decode, so it meets half a surrogate
  // pair.
  const Case cases[] = {
      {"table 1 S\n0 A \"a\"", "t.txt:1: error: the file must start with \"language CODE\""},
      {"language en\ntable 0 F\n0 A \"a\"", "t.txt: error: no shared table: entry 1 must hold texts 0 up"},
      {"language en\ntable 1 S\n1 A \"a\"",
       "t.txt:3: error: text number must be 0: table 1's texts run on from 0 with none left out"},
      {"language en\ntable 1 S\n0 A \"a\"\n1 B \"b\"\ntable 0 F\n1 C \"c\"",
       "t.txt:6: error: text number must be 2: table 0's texts run on from 2 with none left out (one past the shared table)"},
      {"language en\ntable 1 S\n0 A \"a\"\n0 B \"b\"",
       "t.txt:4: error: text number must be 1: table 1's texts run on from 0 with none left out"},
      {"language en\ntable 1 S\n0 A \"\"", "t.txt:3: error: text is empty"},
      {"language en\ntable 1 S\n0 A \"TODO: the menu\"", "t.txt:3: error: text is a placeholder (\"todo\")"},
      {"language en\ntable 1 S\n0 A \"Text 17\"", "t.txt:3: error: text is a placeholder (a text number)"},
      {"language en\ntable 1 S\n0 A \"Lorem ipsum\"", "t.txt:3: error: text is a placeholder (\"lorem\")"},
      {"language en\ntable 1 S\n0 A \"\\uD83D\"", "t.txt:3: error: text holds a character outside the Basic Multilingual Plane"},
      {"language en\ntable 1 S\n0 A \"a\"\n1 A \"b\"",
       "t.txt:4: error: text name \"A\" must be letters and digits, a letter first, used once, or '-'"},
      {"language en\ntable 1 S\ntable 1 T", "t.txt:3: error: entry 1 holds two tables"},
      {"language en\n0 A \"a\"", "t.txt:2: error: a \"table ENTRY NAME\" line must come before the texts"},
  };
  for (const Case& c : cases) {
    Diagnostics d;
    TextSource source;
    EXPECT_FALSE(ParseTextSource(c.source, "t.txt", &source, &d)) << c.source;
    ASSERT_FALSE(d.lines().empty()) << c.source;
    EXPECT_EQ(d.lines()[0], c.error) << c.source;
  }
}

TEST(TextTableWriter, BytesWorkedOutByHandAndReadBack) {
  // "Yes", "Caf\u00E9", "\u20AC": ends 3, 8, 11.
  const Bytes table = {0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,
                       0x0B, 0x00, 0x00, 0x00, 'Y',  'e',  's',  'C',  'a',  'f',  0xC3, 0xA9,
                       0xE2, 0x82, 0xAC};
  // The ends count UTF-8 bytes, not characters: the accented letter takes two bytes, so the second
  // text is 5 long and ends at 8, and the euro sign takes three and ends at 11.
  const std::vector<std::u16string> texts = {u"Yes", u"Caf\u00E9", u"\u20AC"};
  Bytes out;
  EncodeTextTable(texts, &out);
  EXPECT_EQ(out, table);
  std::vector<std::u16string> back;
  std::string problem;
  // Decoding starts from the handwritten bytes, not from `out`, so an error made alike in writer
  // and reader cannot cancel itself out.
  ASSERT_TRUE(DecodeTextTable(table.data(), table.size(), &back, &problem)) << problem;
  EXPECT_EQ(back, texts);

  Bytes bad = table;
  bad.back() = 0x41;  // the euro sign's last byte is no continuation byte
  EXPECT_FALSE(DecodeTextTable(bad.data(), bad.size(), &back, &problem));
  EXPECT_EQ(problem, "text 2 is not valid UTF-8 (the game would show it empty)");
  // Start again from the intact table, or the broken euro sign would still be in it and could be
  // reported instead of the extra byte.
  bad = table;
  bad.push_back(0);
  EXPECT_FALSE(DecodeTextTable(bad.data(), bad.size(), &back, &problem));
  EXPECT_EQ(problem, "1 bytes follow the last text");
}

// The game's content, built: the packs the game opens are there, read back
// equal to their sources, and damage to them is refused by the validator.
class PackContent : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, so the archive is built again every time and no
  // test sees another's changes. A fatal failure here keeps the test body from running.
  void SetUp() override {
    Diagnostics d;
    ASSERT_TRUE(BuildArchive(CVL_CONTENT_DIR, &m_result, &d)) << d.Text();
    ASSERT_TRUE(m_index.Parse(m_result.archive.data(), m_result.archive.size(), &m_error));
  }
  // Entry offsets count from the start of the archive. An unknown name gives empty bytes, so the
  // caller's size or header check fails instead of a null pointer being read.
  Bytes Entry(const char16_t* name) const {
    const ArchiveEntry* e = m_index.FindEntry(name);
    if (!e) return {};
    return Bytes(m_result.archive.begin() + e->offset, m_result.archive.begin() + e->offset + e->size);
  }
  // This reads part 0 alone, which is the whole pack when it has one part. The views point into
  // `part`, so the caller must keep those bytes in a variable for as long as it uses the views.
  std::vector<PackEntryView> Entries(const Bytes& part) const {
    PackHeaderView header;
    std::vector<PackEntryView> views;
    std::string problem;
    EXPECT_TRUE(ReadPackHeaderBytes(part.data(), part.size(), &header, &problem)) << problem;
    EXPECT_TRUE(ReadPackPartEntries(part.data(), part.size(), 0, header, &views, &problem)) << problem;
    return views;
  }
  // The validator's lines after `change` to the archive's copy of `entry`.
  std::string ValidateChanged(const char16_t* entry, size_t at, uint8_t value) {
    // The change goes into a copy, so several calls in one test each start from the intact
    // archive. `at` counts from the first byte of the pack, and `entry` must exist in the archive,
    // as the lookup result is used at once.
    Bytes archive = m_result.archive;
    archive[static_cast<size_t>(m_index.FindEntry(entry)->offset) + at] = value;
    Diagnostics d;
    ValidateArchive(archive.data(), archive.size(), "data.bar", &d);
    return d.Text();
  }

  BuildResult m_result;
  ArchiveIndex m_index;
  ArchiveIndexError m_error;
};

TEST_F(PackContent, TrigPackReadsBackEqualToItsSource) {
  Bytes trig = Entry(u"trig");
  // N 2, P 1, first 0, offsets 18, 151 (18 + 133), 284; entry 0 starts
  // with type 0, then t 0x12, count 65, cosine 0 = 256.
  ASSERT_GE(trig.size(), 24u);
  EXPECT_EQ(Bytes(trig.begin(), trig.begin() + 24),
            (Bytes{0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00, 0x97, 0x00, 0x00, 0x00,
                   0x1C, 0x01, 0x00, 0x00, 0x00, 0x12, 0x41, 0x00, 0x01, 0x00}));
  Diagnostics d;
  ArrayValue source;
  ASSERT_TRUE(ParseArraySource(ReadText(fs::path(CVL_CONTENT_DIR) / "trig/cosine.array"), "cosine.array",
                               &source, &d));
  // Both entries are compared with the one source. An entry is 133 bytes long: the type byte, the
  // array's kind and count, and 65 values of two bytes. The decoder starts after the type byte,
  // which belongs to the pack and not to the array.
  for (const PackEntryView& view : Entries(trig)) {
    ArrayValue back;
    size_t used = 0;
    std::string problem;
    ASSERT_TRUE(DecodeArray(view.data + 1, view.size - 1, &back, &used, &problem)) << problem;
    EXPECT_TRUE(back == source);
  }
}

TEST_F(PackContent, TextPackReadsBackEqualToItsSource) {
  Diagnostics d;
  TextSource source;
  ASSERT_TRUE(ParseTextSource(ReadText(fs::path(CVL_CONTENT_DIR) / kReferenceTextsName), "en.txt", &source, &d));
  Bytes en = Entry(u"/en");
  std::vector<PackEntryView> views = Entries(en);
  // Tables are matched by their entry number, not by their order in the source. The two fatal
  // checks in the loop protect the indexing that follows them: the entry must exist in the pack,
  // and the text counts must agree.
  for (const TextTableSource& table : source.tables) {
    ASSERT_LT(static_cast<size_t>(table.entry), views.size());
    const PackEntryView& view = views[static_cast<size_t>(table.entry)];
    std::vector<std::u16string> back;
    std::string problem;
    ASSERT_TRUE(DecodeTextTable(view.data + 1, view.size - 1, &back, &problem)) << problem;
    ASSERT_EQ(back.size(), table.texts.size());
    for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], table.texts[i].text);
  }
}

TEST_F(PackContent, ValidatorRefusesDamagedPacks) {
  // Cosine 1 (entry 0's data from 18: type, t, count, then two bytes each).
  EXPECT_NE(ValidateChanged(u"trig", 18 + 3 + 2 + 1, 0x00).find(
                "data.bar: error: pack \"trig\" entry 0: cosine 1 is 0, not 256"),
            std::string::npos);
  // Byte 19 is the array's kind. 0x11 instead of 0x12 makes it shorts, still two bytes a value, so
  // the table decodes without trouble and its element type is all that is wrong.
  EXPECT_NE(ValidateChanged(u"trig", 19, 0x11).find(
                "pack \"trig\" entry 0: the cosine table must be an int[] of 65 values, not short[65]"),
            std::string::npos);
  EXPECT_NE(ValidateChanged(u"trig", 2, 0x00).find("pack \"trig\": part count below 1"), std::string::npos);
  Bytes en = Entry(u"en");
  // 0xE2 opens a three-byte UTF-8 sequence, and as the last byte of the pack it has nothing after
  // it to complete it.
  EXPECT_NE(ValidateChanged(u"en", en.size() - 1, 0xE2).find("is not valid UTF-8"), std::string::npos);
  // The background's PNG from 23 (N 3, P 1, first, four offsets, the type
  // byte): its width ends at 23 + 19, its colour type is at 23 + 25.
  EXPECT_NE(ValidateChanged(u"images", 23 + 19, 0x41).find(
                "pack \"images\" entry 0: the background is 321x320, not the screen's 320x320"),
            std::string::npos);
  EXPECT_NE(ValidateChanged(u"images", 23 + 25, 4).find(
                "pack \"images\" entry 0: PNG of bit depth 8 and colour type 4; the game reads 8-bit RGB, "
                "palette or RGBA"),
            std::string::npos);
  EXPECT_NE(ValidateChanged(u"images", 23 + 1, 'Q').find("pack \"images\" entry 0: not a PNG image"),
            std::string::npos);
  // A level pack (level 8) from 34 (N 6, P 1, first, seven offsets): the
  // layer size from 35 (40 x 30 tiles), and the player's record, the first
  // one, right after the type byte of entry 4 (its N 8 bytes in, its e0 10).
  const Bytes level = Entry(u"level8");
  const std::vector<PackEntryView> levelEntries = Entries(level);
  ASSERT_EQ(levelEntries.size(), 6u);
  // The offset is worked out from the view, not written as a number, so it stays right when the
  // tile data before it changes size. The added 1 steps over the type byte.
  const size_t records = static_cast<size_t>(levelEntries[4].data - level.data()) + 1;
  ASSERT_LT(records + 10, level.size());
  EXPECT_EQ(level[records], 5);
  // The 1200 tile bytes are 40 x 30. With a width of 21 the layer would need 630, so size and data
  // no longer agree.
  EXPECT_NE(ValidateChanged(u"level8", 35, 21).find("pack \"level8\" entry 1: 1200 tile bytes for a layer of 21 x 30"),
            std::string::npos);
  // Byte 9 is the high byte of the record's N. 0x7F there makes N at least 32512, far more than
  // the entry can hold.
  EXPECT_NE(ValidateChanged(u"level8", records + 9, 0x7F).find(
                "pack \"level8\" entry 4: the spawn record at byte 0 runs past the entry's end"),
            std::string::npos);
  // Entry 5, the cinematics, ends each level pack: a shell's is the count 0
  // alone. Level 0's names cinematic 1, which its zone 75 plays.
  const Bytes level1 = Entry(u"level1");
  // The last byte is the cinematic count. Raised from 0 to 1 it promises a record, but the entry
  // ends right after it.
  EXPECT_NE(ValidateChanged(u"level1", level1.size() - 1, 1).find(
                "pack \"level1\" entry 5: the cinematic records run past the end at byte 1"),
            std::string::npos);
  const Bytes level0 = Entry(u"level0");
  // The 2 steps over the type byte and the count, which leaves the id of the first cinematic.
  const size_t firstId = static_cast<size_t>(Entries(level0).at(5).data - level0.data()) + 2;
  EXPECT_EQ(level0.at(firstId), 1);
  // The id is changed in entry 5, but the complaint is about entry 4: its record still asks for
  // cinematic 1, which no longer exists. The check therefore works across entries.
  EXPECT_NE(ValidateChanged(u"level0", firstId, 2).find(
                "pack \"level0\" entry 4: record 75 names cinematic 1, which entry 5 lacks"),
            std::string::npos);
  // Byte 10 is the low byte of the player's e0. Set to 1 it no longer ends in 0, so the level is
  // left with no controlled player.
  EXPECT_NE(ValidateChanged(u"level8", records + 10, 1).find(
                "pack \"level8\" entry 4: 0 controlled players (type 5 with e0 ending in 0); a level holds one"),
            std::string::npos);
  // The mappings: N 8, P 1, first, nine offsets (entry 1's from byte 10),
  // then eight type bytes from 42 and no pairs. Entry 1 moved to start at 42
  // leaves entry 0 empty and gives entry 1 a stray byte.
  EXPECT_EQ(Entry(u"modmap0").size(), 42u + 8u);
  // Entry 1 normally starts at 43. Started at 42 it spans two bytes, its type and one more, and
  // that one byte is not a multiple of 4. Entry 0 then starts and ends at 42. Both complaints must
  // come from the same run.
  const std::string mappings = ValidateChanged(u"modmap0", 10, 42);
  EXPECT_NE(mappings.find("pack \"modmap0\" entry 0: empty"), std::string::npos) << mappings;
  EXPECT_NE(mappings.find("pack \"modmap0\" entry 1: 1 bytes are not whole 4-byte pairs"), std::string::npos)
      << mappings;
  // The last text is level 8's last (entry 10, number 240); DEL is valid
  // UTF-8 but no glyph of the fonts.
  EXPECT_NE(ValidateChanged(u"en", en.size() - 1, 0x7F).find(
                "text pack \"/en\" entry 10 text 240: the fonts hold no U+007F"),
            std::string::npos);
}

// The shared table one text short: every level text would be read one
// number early.
TEST_F(PackContent, ValidatorRefusesASharedTableOfAnotherLength) {
  const Bytes en = Entry(u"en");
  std::vector<PackEntryView> views = Entries(en);
  // Entries start out empty, so those skipped below stay empty in the new pack and the numbering
  // of the others is kept.
  std::vector<PackEntryData> entries(views.size());
  for (size_t e = 0; e < views.size(); ++e) {
    if (views[e].size == 0) continue;
    std::vector<std::u16string> texts;
    std::string problem;
    ASSERT_TRUE(DecodeTextTable(views[e].data + 1, views[e].size - 1, &texts, &problem)) << problem;
    // The text is dropped before encoding, so the table itself is well formed and only its length
    // is wrong. Texts carry no numbers in the pack; their place gives the number, which is why the
    // length matters.
    if (e == 1) texts.pop_back();
    entries[e].empty = false;
    EncodeTextTable(texts, &entries[e].payload);
  }
  std::vector<std::vector<uint8_t>> parts;
  std::string problem;
  ASSERT_TRUE(LayOutPack(entries, {0}, &parts, &problem)) << problem;
  std::vector<ArchiveInput> inputs;
  // A shorter pack moves the data behind it, so changing bytes in place as ValidateChanged does is
  // not enough. The archive is written anew, with the other entries copied byte for byte.
  for (const ArchiveEntry& e : m_index.entries()) {
    Bytes data = e.name == u"en" ? parts[0] : Entry(e.name.c_str());
    inputs.push_back({e.name, data, "test"});
  }
  Bytes archive;
  Diagnostics d;
  ASSERT_TRUE(WriteArchive(inputs, &archive, &d)) << d.Text();
  ValidateArchive(archive.data(), archive.size(), "data.bar", &d);
  // The whole output is compared, so the short table must be the only complaint. `d` also served
  // WriteArchive, which therefore must not have left a line of its own.
  EXPECT_EQ(d.Text(),
            "data.bar: error: text pack \"/en\" entry 1: the shared table holds 237 texts, not 238 (level texts number "
            "from 238)\n");
}

TEST(PackNameHeaders, MadeFromTheContentManifests) {
  NameHeaders headers;
  Diagnostics d;
  ASSERT_TRUE(BuildNameHeaders(CVL_CONTENT_DIR, &headers, &d)) << d.Text();
  EXPECT_NE(headers[kPackEntryNamesHeaderName].find("constexpr int32_t kEntry_Trig_Cosines = 0;"),
            std::string::npos);
  // The value is the table's entry number in the text pack, the same entry 1 that the parser
  // demands as the shared table.
  EXPECT_NE(headers[kTextNamesHeaderName].find("constexpr int32_t kTextTable_Shared = 1;"), std::string::npos);
  // The generated line repeats the text as a comment after the constant, so a change of the first
  // shared text in the content also means a change here.
  EXPECT_NE(headers[kTextNamesHeaderName].find("constexpr int32_t kText_SoftSelect = 0;  // \"Select\""),
            std::string::npos);
}

}  // namespace
