// The archive builder against the game's own readers: what it writes reads
// back equal, and content that would break a reader is refused with its place.

#include "tools/archive_builder/archive_builder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/archive_index.h"
#include "classlib/property_file.h"
#include "runtime/constants_file.h"
#include "tools/archive_builder/archive_validator.h"
#include "tools/archive_builder/archive_writer.h"
#include "tools/archive_builder/constants_manifest.h"
#include "tools/archive_builder/name_headers.h"
#include "tools/archive_builder/string_constants_header.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Binary mode keeps line ends and bytes above 0x7F as they are, so the result can be compared byte
// for byte. A file that cannot be opened gives an empty text.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so a read that
// follows sees the new text.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Copies an entry's bytes out of the archive. The index must have been parsed from this same
// result, since its offsets count from the start of that archive. A name that is not found gives
// the same empty result as an empty entry.
Bytes EntryData(const BuildResult& result, const ArchiveIndex& index, const char16_t* name) {
  const ArchiveEntry* entry = index.FindEntry(name);
  if (!entry) return {};
  return Bytes(result.archive.begin() + entry->offset,
               result.archive.begin() + entry->offset + entry->size);
}

// A copy of the game's content/ in a folder of its own, to be changed per test.
class BuilderContent : public ::testing::Test {
 public:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in different
    // processes out of each other's folders.
    m_dir = fs::temp_directory_path() /
            ("archive_builder_test_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was stopped before TearDown may have left a folder of this name, and its files
    // would mix with the fresh copy.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    fs::copy(fs::path(CVL_CONTENT_DIR), m_dir, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Replaces the line of constant `index` (it must exist) with `line`.
  void ReplaceConstant(int32_t index, const std::string& line) {
    std::string text = ReadText(m_dir / "constants.txt");
    // The line break before the number and the blank after it keep index 31 from matching inside
    // 131 or 310. It also means that the first line of the file cannot be found.
    std::string prefix = "\n" + std::to_string(index) + " ";
    size_t start = text.find(prefix);
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // the content unchanged.
    ASSERT_NE(start, std::string::npos) << index;
    size_t end = text.find('\n', start + 1);
    // Both line breaks stay in place, so the lines after this one keep their numbers.
    text.replace(start + 1, end - start - 1, line);
    WriteText(m_dir / "constants.txt", text);
  }
  void Append(const char* file, const std::string& text) {
    // Nothing is put between the old text and the new, so the file must end in a line break for
    // the addition to start a line of its own.
    WriteText(m_dir / file, ReadText(m_dir / file) + text);
  }
  void Replace(const char* file, const std::string& from, const std::string& to) {
    std::string text = ReadText(m_dir / file);
    // Only the first match is replaced, and blanks count: the text must repeat the column spacing
    // of the content file, so realigning a column there breaks the tests that search for it.
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    WriteText(m_dir / file, text);
  }

  bool Build() {
    // Starts from empty diagnostics so that messages of an earlier build cannot satisfy a later
    // check.
    m_diagnostics = Diagnostics{};
    return BuildArchive(m_dir, &m_result, &m_diagnostics);
  }

  fs::path m_dir;
  BuildResult m_result;
  Diagnostics m_diagnostics;
};

TEST_F(BuilderContent, GameContentReadsBackEqual) {
  ASSERT_TRUE(Build()) << m_diagnostics.Text();
  // A warning would add a line too, so the shipped content must build without any.
  EXPECT_EQ(m_diagnostics.lines().size(), 0u) << m_diagnostics.Text();

  ArchiveIndex index;
  ArchiveIndexError error;
  ASSERT_TRUE(index.Parse(m_result.archive.data(), m_result.archive.size(), &error))
      << error.message;
  ASSERT_GE(index.entries().size(), 2u);
  // Entries keep the manifest's order, and their names are stored without a leading '/'.
  EXPECT_EQ(index.entries()[0].name, u"constants.bin");
  EXPECT_EQ(index.entries()[1].name, u"app.jad");

  ConstantTable table;
  Diagnostics parsed;
  // Parses the manifest a second time, apart from the build, to get the texts that the archive's
  // strings are compared with.
  ASSERT_TRUE(ParseConstantsManifest(ReadText(m_dir / "constants.txt"), "constants.txt", &table,
                                     &parsed));
  // The lookup accepts a leading '/' that the stored name does not have.
  Bytes constants = EntryData(m_result, index, u"/constants.bin");
  std::vector<std::u16string> strings;
  ConstantsFileResult read = ReadConstantsFile(constants.data(), constants.size(), &strings);
  EXPECT_EQ(read.status, ConstantsFileStatus::kOk);
  // The reader must stop exactly at the end of the entry; bytes left over would mean that writer
  // and reader disagree about the form.
  EXPECT_EQ(read.bytesUsed, constants.size());
  EXPECT_EQ(strings, table.texts);
  // Guards the fixed indexes read below, the highest of which is 210. 279 is the last index of the
  // table, 278, plus one.
  ASSERT_GE(strings.size(), 279u);
  EXPECT_EQ(strings[4], u"");
  EXPECT_EQ(strings[31], u"\n");
  EXPECT_EQ(strings[32], u"UTF-8");
  EXPECT_EQ(strings[110], u"/");

  std::string jad = ReadText(m_dir / "app.jad");
  // Upper case on purpose: the lookup ignores letter case.
  Bytes jadEntry = EntryData(m_result, index, u"APP.JAD");
  EXPECT_EQ(std::string(jadEntry.begin(), jadEntry.end()), jad);
  std::vector<Property> properties = ParsePropertyFile(jadEntry.data(), jadEntry.size(), nullptr);
  // The constants hold the property keys, so this ties the two entries together: a key renamed in
  // only one of them is not found.
  ASSERT_NE(FindProperty(properties, strings[210]), nullptr);
  ASSERT_NE(FindProperty(properties, strings[202]), nullptr);

  NameHeaders headers;
  ASSERT_TRUE(BuildNameHeaders(m_dir, &headers, &parsed)) << parsed.Text();
  const std::string& header = headers.at("string_constant_names.h");
  EXPECT_NE(header.find("constexpr int32_t kStringConstantCount = 279;\n"), std::string::npos);
  // The header repeats each text in a trailing comment, so a changed text changes the header even
  // when names and indexes stay the same.
  EXPECT_NE(header.find("constexpr int32_t kStr_SaveStoreName = 178;  // \"thornveil\"\n"),
            std::string::npos);
  EXPECT_NE(header.find("constexpr int32_t kStr_LineBreak = 31;  // \"\\n\"\n"),
            std::string::npos);
}

TEST_F(BuilderContent, UnusualTextsReachTheGameIntact) {
  // Covers an escaped zero unit, raw UTF-8 outside the 16-bit range, an entry without a name ("-")
  // and a surrogate that has no partner. Indexes may skip ahead but not go back, so 282 to 289 are
  // left open.
  Append("constants.txt",
         "279 ZeroUnit \"\\u0000\"\n"
         "280 Emoji \"\xF0\x9F\x98\x80\"\n"
         "281 - \"caf\xC3\xA9 \\\"q\\\" \\\\ \\t\"\n"
         "290 LoneSurrogate \"\\uDC00\"\n");
  ASSERT_TRUE(Build()) << m_diagnostics.Text();
  ArchiveIndex index;
  ArchiveIndexError error;
  ASSERT_TRUE(index.Parse(m_result.archive.data(), m_result.archive.size(), &error));
  Bytes constants = EntryData(m_result, index, u"constants.bin");
  std::vector<std::u16string> strings;
  ASSERT_EQ(ReadConstantsFile(constants.data(), constants.size(), &strings).status,
            ConstantsFileStatus::kOk);
  // The table's size is its highest index plus one, 290 + 1, and the gaps count as empty texts.
  ASSERT_EQ(strings.size(), 291u);
  EXPECT_EQ(strings[279], std::u16string(1, u'\0'));
  EXPECT_EQ(strings[280], u"\U0001F600");
  EXPECT_EQ(strings[281], u"caf\u00E9 \"q\" \\ \t");
  EXPECT_EQ(strings[285], u"");  // a gap
  EXPECT_EQ(strings[290], u"\xDC00");
  // The last strings as the stream form carries them: unit 0 as C0 80, the
  // pair as two 3-byte forms.
  const Bytes tail = {0x00, 0x03, 0xED, 0xB0, 0x80};
  // Compares from the back. The last string is a two-byte length, 3, and then the three bytes of
  // 0xDC00.
  EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), constants.rbegin()));
  const Bytes zeroAndEmoji = {0x00, 0x02, 0xC0, 0x80, 0x00, 0x06,
                              0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80};
  // Constants 279 and 280 are neighbours, so their lengths and bytes must appear as one run: 2
  // bytes for the zero unit, then 6 for the pair.
  EXPECT_NE(std::search(constants.begin(), constants.end(), zeroAndEmoji.begin(),
                        zeroAndEmoji.end()),
            constants.end());
  NameHeaders headers;
  ASSERT_TRUE(BuildNameHeaders(m_dir, &headers, &m_diagnostics)) << m_diagnostics.Text();
  // In the header the pair is shown as two escaped units, not as the raw character.
  EXPECT_NE(headers.at("string_constant_names.h")
                .find("constexpr int32_t kStr_Emoji = 280;  // \"\\uD83D\\uDE00\"\n"),
            std::string::npos);
}

// One fault to plant and the message it must cause. The change is a plain function pointer, so its
// lambda cannot capture anything and works only through the fixture it is given.
struct BadContent {
  const char* what;
  void (*change)(BuilderContent& content);
  const char* message;  // part of one error line
};

// Every case starts from a fresh copy of content that builds, changes one thing in it, and expects
// the build to fail with a message that points at that change.
TEST_F(BuilderContent, BadContentIsRefusedWithItsPlace) {
  const BadContent cases[] = {
      {"fixed text changed",
       [](BuilderContent& c) { c.ReplaceConstant(31, "31 LineBreak \"x\""); },
       "constant 31: error: must be \"\\n\""},
      {"table too short",
       [](BuilderContent& c) { c.ReplaceConstant(278, "# gone"); },
       "278 string constants; the game reads up to index 278"},
      {"decreasing index",
       [](BuilderContent& c) { c.Append("constants.txt", "5 Again \"x\"\n"); },
       "index 5 does not follow 278"},
      {"name used twice",
       [](BuilderContent& c) { c.Append("constants.txt", "279 Empty \"x\"\n"); },
       "name Empty is used twice"},
      {"unknown escape",
       [](BuilderContent& c) { c.Append("constants.txt", "279 Bad \"\\q\"\n"); },
       "unknown escape \\q"},
      {"no closing quote",
       [](BuilderContent& c) { c.Append("constants.txt", "279 Bad \"open\n"); },
       "text has no closing quote"},
      {"invalid UTF-8",
       [](BuilderContent& c) { c.Append("constants.txt", "279 Bad \"\xC0\x80\"\n"); },
       "text is not valid UTF-8"},
      {"text too long",
       [](BuilderContent& c) {
         // 65536 one-byte letters are one more than a two-byte length can express.
         c.Append("constants.txt",
                                                 "279 Long \"" + std::string(65536, 'a') + "\"\n");
       },
       "constant 279: error: longer than 65535 bytes encoded"},
      {"pack name ending in .bar",
       [](BuilderContent& c) { c.ReplaceConstant(140, "140 FontPackName \"fonts.BAR\""); },
       "font pack name \"fonts.BAR\" ends in \".bar\""},
      {"pack name missing",
       [](BuilderContent& c) { c.ReplaceConstant(216, "# gone"); },
       "constant 216: error: level pack name \"\" is empty"},
      {"store name with a separator",
       [](BuilderContent& c) { c.ReplaceConstant(178, "178 SaveStoreName \"save/game\""); },
       "saved-game record store name \"save/game\" must be letters, digits"},
      {"property key with a colon",
       [](BuilderContent& c) { c.ReplaceConstant(210, "210 PropVersion \"MIDlet:Version\""); },
       "version property key \"MIDlet:Version\" must be printable ASCII without blanks or ':'"},
      {"two constants naming one property",
       [](BuilderContent& c) { c.ReplaceConstant(29, "29 PropListBLinks \"Thornveil-List-A\""); },
       "property key \"Thornveil-List-A\" names two properties"},
      {"lower-case link marker",
       [](BuilderContent& c) { c.ReplaceConstant(7, "7 LinkNone \"none\""); },
       "link marker compared in upper case must be a non-empty upper-case text"},
      {"unknown promotion class",
       [](BuilderContent& c) { c.ReplaceConstant(2, "2 PromoClassName \"NoSuchClass\""); },
       "\"NoSuchClass\" is not a registry class"},
      {"app.jad line without a colon",
       [](BuilderContent& c) { c.Append("app.jad", "no colon here\n"); },
       "app.jad:12: error: no ':' between key and value"},
      {"app.jad key twice",
       [](BuilderContent& c) { c.Append("app.jad", "MIDlet-Name: Again\n"); },
       "key \"MIDlet-Name\" appears twice"},
      {"app.jad not ASCII",
       [](BuilderContent& c) { c.Append("app.jad", "Studio: Corvan\xC3\xA9l\n"); },
       "only printable ASCII is allowed"},
      {"app.jad without the version",
       [](BuilderContent& c) { c.Replace("app.jad", "MIDlet-Version: 1.0.0\n", ""); },
       "property \"MIDlet-Version\" (constant 210) is missing"},
      {"base link not a web link",
       [](BuilderContent& c) {
         // The line break in the search text makes it match only a link that ends there, not the
         // start of a longer one.
         c.Replace("app.jad", "https://example.invalid/thornveil/\n",
                                                  "file:///etc/passwd\n");
       },
       "property \"Thornveil-Base-Link\" is not an http or https link"},
      {"link pattern without placeholder",
       [](BuilderContent& c) { c.Replace("app.jad", "thornveil/%s", "thornveil/x"); },
       "lacks the placeholder \"%s\" (constant 13)"},
      {"unknown format",
       [](BuilderContent& c) { c.Append("manifest.txt", "art.pack sprites art/\n"); },
       "unknown format \"sprites\""},
      {"fixed entry under another name",
       [](BuilderContent& c) {
         // The format stays the same and only the entry's name changes, so the refusal comes from
         // the fixed name and not from the data.
         c.Replace("manifest.txt", "constants.bin  constants",
                                                  "strings.bin  constants");
       },
       "the game opens constants data only as \"constants.bin\""},
      {"same name twice",
       [](BuilderContent& c) { c.Append("manifest.txt", "app.jad properties app.jad\n"); },
       "entry \"app.jad\" has the name of the entry at"},
      {"source outside content",
       [](BuilderContent& c) {
         // The message expected is about the path itself, so the test needs no app.jad in the
         // parent folder.
         c.Replace("manifest.txt", "properties  app.jad",
                                                  "properties  ../app.jad");
       },
       "source ../app.jad must lie inside the content folder"},
      {"missing source",
       [](BuilderContent& c) {
         // This source lies inside the content folder, so it passes the rule of the case above and
         // fails only because the file is not there.
         c.Replace("manifest.txt", "properties  app.jad",
                                                  "properties  nothing.jad");
       },
       "nothing.jad no such file"},
      {"interface sprite short of the menus' frames",
       [](BuilderContent& c) {
         // Swaps in a real but smaller sprite, so the file loads and only the counts are wrong.
         // Indexes start at 0: drawing frame 118 takes 119 frames, and playing animation 30 takes
         // 31 animations.
         c.Replace("packs.txt", "7  Interface  sprite  sprites/interface.sprite",
                   "7  Interface  sprite  sprites/overlay.sprite");
       },
       "pack \"ui\" entry 7: 7 frames and 8 animations; the menus and popups draw its frames up to 118 and key "
       "events play its animations up to 30, so it needs 119 and 31"},
      {"supplies left out",
       [](BuilderContent& c) { c.Replace("packs.txt", "2  Pickups    sprite  sprites/pickups.sprite", "2  -  empty"); },
       "pack \"levelsprites\" entry 2: no sprite (is empty); the help page draws its frames 6, 9, 11 and 12"},
      {"the soldiers' set short of the soldiers' animations",
       [](BuilderContent& c) {
         // Only animations are checked for this entry, hence the need for 0 frames. Its 18
         // animations fall short of the 169 that index 168 requires. The numbers in the message
         // describe pickups.sprite and change with that file.
         c.Replace("packs.txt", "1  Soldier  sprite  sprites/soldier.sprite", "1  Soldier  sprite  sprites/pickups.sprite");
       },
       "pack \"characters\" entry 1: 19 frames and 18 animations; the soldiers' and gunners' behaviours play its "
       "animations up to 168, so it needs 0 and 169"},
      {"a text the fonts cannot draw",
       [](BuilderContent& c) { c.Replace("texts/en.txt", "\"Yes\"", "\"Y\\u00E9s\""); },
       "text pack \"/en\" entry 1 text 6: the fonts hold no U+00E9"},
      {"required entry left out",
       [](BuilderContent& c) {
         // Takes out the line with its line break. No manifest line is left to point at, so the
         // message names the archive.
         c.Replace("manifest.txt", "app.jad        properties  app.jad\n", "");
       },
       "data.bar: error: no entry \"app.jad\" (properties)"},
  };
  for (const BadContent& c : cases) {
    // The fixture's hooks are called by hand because gtest runs them once per test, not once per
    // case. Without this the changes would pile up and an earlier fault could hide a later one.
    TearDown();
    SetUp();
    c.change(*this);
    EXPECT_FALSE(Build()) << c.what;
    // Looks for a part of the output only, since one change may lead to several messages.
    EXPECT_NE(m_diagnostics.Text().find(c.message), std::string::npos)
        << c.what << ":\n" << m_diagnostics.Text();
  }
}

TEST_F(BuilderContent, OutputsAreRewrittenOnlyWhenTheyChange) {
  ASSERT_TRUE(Build()) << m_diagnostics.Text();
  // Lies inside the test's own folder, so TearDown removes the outputs as well.
  fs::path out = m_dir / "out";
  fs::path archive = out / "app" / "data.bar";
  fs::path header = out / "generated" / "string_constant_names.h";
  NameHeaders headers;
  ASSERT_TRUE(BuildNameHeaders(m_dir, &headers, &m_diagnostics)) << m_diagnostics.Text();
  // The folders out/app and out/generated do not exist yet; the writers have to create them.
  ASSERT_TRUE(WriteBuildOutputs(m_result, archive, &m_diagnostics));
  ASSERT_TRUE(WriteNameHeaders(headers, out / "generated", &m_diagnostics));
  ASSERT_TRUE(fs::exists(archive));
  ASSERT_TRUE(fs::exists(header));
  // A time a whole day back makes any rewrite visible, however coarse the file system's time
  // stamps are.
  auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(archive, past);
  fs::last_write_time(header, past);

  // The same bytes again: both files must keep their old time, so that build steps depending on
  // them do not run for nothing.
  ASSERT_TRUE(WriteBuildOutputs(m_result, archive, &m_diagnostics));
  ASSERT_TRUE(WriteNameHeaders(headers, out / "generated", &m_diagnostics));
  EXPECT_EQ(fs::last_write_time(archive), past);
  EXPECT_EQ(fs::last_write_time(header), past);

  Replace("constants.txt", "\"Press FIRE to begin\"", "\"Press FIRE\"");
  ASSERT_TRUE(Build()) << m_diagnostics.Text();
  // Emptied first so that no header of the earlier build can be written again by mistake.
  headers.clear();
  ASSERT_TRUE(BuildNameHeaders(m_dir, &headers, &m_diagnostics)) << m_diagnostics.Text();
  ASSERT_TRUE(WriteBuildOutputs(m_result, archive, &m_diagnostics));
  ASSERT_TRUE(WriteNameHeaders(headers, out / "generated", &m_diagnostics));
  EXPECT_NE(fs::last_write_time(archive), past);
  EXPECT_NE(fs::last_write_time(header), past);  // the header shows the texts
  std::string written = ReadText(archive);
  // A rewrite must replace the whole file, leaving nothing of the older archive behind.
  EXPECT_EQ(Bytes(written.begin(), written.end()), m_result.archive);
}

// Each index entry takes 2 bytes of name length, 1 of name, 4 of offset and 4 of size, 11 in all.
// The data therefore starts at 2 + 2 * 11 = 24 (0x18), counted from the start of the file. The
// empty entry still gets an offset, 24 + 2 = 26, which is the end of the archive. Numbers are
// stored high byte first.
TEST(ArchiveWriter, LaysOutTheIndexAsTheFormatSays) {
  std::vector<ArchiveInput> inputs = {{u"a", {'x', 'y'}, "m:1"}, {u"B", {}, "m:2"}};
  Bytes archive;
  Diagnostics diagnostics;
  ASSERT_TRUE(WriteArchive(inputs, &archive, &diagnostics)) << diagnostics.Text();
  const Bytes expected = {
      0x00, 0x02,                                                        // count
      0x00, 0x01, 'a', 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x02,  // "a" at 24, 2 bytes
      0x00, 0x01, 'B', 0x00, 0x00, 0x00, 0x1A, 0x00, 0x00, 0x00, 0x00,  // "B" at 26, empty
      'x', 'y',
  };
  EXPECT_EQ(archive, expected);
}

TEST(ArchiveWriter, RefusesNamesTheLookupWouldMiss) {
  struct Case {
    std::u16string name;
    const char* message;
  };
  const Case cases[] = {
      {u"", "entry name \"\" is empty"},
      {u"/app.jad", "starts with '/'"},
      {u"levels.Bar", "ends in \".bar\""},
      {u"first", "has the name of the entry at m:0"},  // equal to "FIRST" ignoring case
  };
  for (const Case& c : cases) {
    // The first entry is valid, so the refusal is due to the second. The third field is the place
    // that messages quote, as in "the entry at m:0".
    std::vector<ArchiveInput> inputs = {{u"FIRST", {}, "m:0"}, {c.name, {}, "m:1"}};
    Bytes archive;
    Diagnostics diagnostics;
    EXPECT_FALSE(WriteArchive(inputs, &archive, &diagnostics)) << c.message;
    EXPECT_NE(diagnostics.Text().find(c.message), std::string::npos) << diagnostics.Text();
    // A refused archive leaves the output empty; the entries before the bad one are not handed
    // back.
    EXPECT_TRUE(archive.empty());
  }
}

// The first archive is 13 bytes: a count of 1 and one 11-byte index entry for "x", whose offset
// 0x0D is the end of the file and whose size is 0. The index is sound, so the validator gets as
// far as checking which entries are there.
TEST(ArchiveValidator, RefusesArchivesTheGameCouldNotUse) {
  // A sound index without the string constants.
  const Bytes noConstants = {0x00, 0x01, 0x00, 0x01, 'x', 0x00, 0x00, 0x00,
                             0x0D, 0x00, 0x00, 0x00, 0x00};
  Diagnostics diagnostics;
  EXPECT_FALSE(ValidateArchive(noConstants.data(), noConstants.size(), "t.bar", &diagnostics));
  EXPECT_NE(diagnostics.Text().find("t.bar: error: no entry \"constants.bin\" (constants)"),
            std::string::npos)
      << diagnostics.Text();
  // The missing entry does not end the check: the same run also warns about the entry that it has
  // no format for.
  EXPECT_NE(diagnostics.Text().find("t.bar: warning: entry \"x\" has no format that checks it"),
            std::string::npos);

  // The index of the same archive cut short.
  diagnostics = Diagnostics{};
  // Eight bytes end inside the entry's four-byte offset field. The message gives byte 2, where the
  // entry starts, and not the byte where the data runs out.
  EXPECT_FALSE(ValidateArchive(noConstants.data(), 8, "t.bar", &diagnostics));
  // The full text is compared: an index that cannot be read ends the check, with no further
  // messages about missing entries.
  EXPECT_EQ(diagnostics.Text(),
            "t.bar: error: entry 0 of 1 runs past the end of the file at byte 2\n");

  // "/constants.bin" whose count promises more than it holds.
  const Bytes shortConstants = {
      0x00, 0x01, 0x00, 0x0D, 'c', 'o', 'n', 's', 't', 'a', 'n', 't', 's', '.', 'b', 'i', 'n',
      0x00, 0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x06,
      0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
  };
  diagnostics = Diagnostics{};
  // The data starts at 0x19 = 2 + 2 + 13 + 8 and holds 6 bytes: a four-byte count of 2 and one
  // empty string. The second string, number 1 counting from 0, would start at byte 6, where the
  // data ends.
  EXPECT_FALSE(ValidateArchive(shortConstants.data(), shortConstants.size(), "t.bar",
                               &diagnostics));
  EXPECT_NE(diagnostics.Text().find("t.bar: constants.bin: error: constant 1 of 2 runs past the "
                                    "end of the data at byte 6"),
            std::string::npos)
      << diagnostics.Text();
}

TEST(ArchiveValidator, TheBuiltGameArchiveIsValid) {
  Diagnostics diagnostics;
  EXPECT_TRUE(ValidateArchiveFile(CVL_DATA_ARCHIVE, &diagnostics)) << diagnostics.Text();
  EXPECT_EQ(diagnostics.warningCount(), 0) << diagnostics.Text();
  // The build step is up to date with content/.
  BuildResult result;
  // Builds from the real content folder, not from a copy, and compares with the archive on disk.
  // The test fails if content was edited and the archive was not built again.
  ASSERT_TRUE(BuildArchive(CVL_CONTENT_DIR, &result, &diagnostics)) << diagnostics.Text();
  std::string built = ReadText(CVL_DATA_ARCHIVE);
  EXPECT_EQ(Bytes(built.begin(), built.end()), result.archive);
}

TEST(StringConstantsHeader, NamesEachIndexWithItsText) {
  ConstantTable table;
  table.texts = {u"audio/x-wav", u"", u"a\nb\u00E9"};
  // Index 1 has no name, so the header gets no constant for it, though it still counts towards the
  // 3.
  table.named = {{0, "SoundTypeWave", ""}, {2, "Mixed", ""}};
  // The line break and U+00E9 come out as escapes, which keeps each text on its comment line and
  // the header in ASCII.
  EXPECT_EQ(GenerateStringConstantsHeader(table, "content/constants.txt"),
            "// Generated by barnames from content/constants.txt; edit that file, not this one.\n"
            "// Indexes into the string-constant table \"/constants.bin\".\n"
            "#pragma once\n"
            "\n"
            "#include <cstdint>\n"
            "\n"
            "constexpr int32_t kStringConstantCount = 3;\n"
            "\n"
            "constexpr int32_t kStr_SoundTypeWave = 0;  // \"audio/x-wav\"\n"
            "constexpr int32_t kStr_Mixed = 2;  // \"a\\nb\\u00E9\"\n");
}

}  // namespace
