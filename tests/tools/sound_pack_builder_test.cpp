// The sound pack: the sound files the builder accepts (fixtures written out
// by hand from the wave and MIDI formats), the game's sounds in the built
// archive entry for entry, the sound manifest's faults refused with their
// file and line, and a damaged pack refused by the validator.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/archive_index.h"
#include "framework/sound_simple.h"
#include "platform/media_test_support.h"
#include "tools/archive_builder/archive_builder.h"
#include "tools/archive_builder/archive_validator.h"
#include "tools/archive_builder/formats/sound_names.h"
#include "tools/archive_builder/formats/sound_pack_format.h"
#include "tools/archive_builder/name_headers.h"
#include "tools/archive_builder/pack_layout.h"

namespace {

namespace fs = std::filesystem;
using media_test::Bytes;

// Reads in binary mode, so line endings and zero bytes come back unchanged. A file that cannot be
// opened gives an empty string and no error, so a caller that needs content has to check the size,
// as the entry test below does.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Bytes ReadBytes(const fs::path& path) {
  std::string text = ReadText(path);
  return Bytes(text.begin(), text.end());
}

// A format-0 MIDI file of one track holding `events`.
Bytes MidiOf(const Bytes& events) {
  // Only the last byte of the four-byte track length is filled in, so the events may take at most
  // 255 bytes; a longer list would wrap and declare too short a track.
  Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60, 'M', 'T', 'r', 'k', 0, 0, 0,
             static_cast<uint8_t>(events.size())};
  for (uint8_t e : events) b.push_back(e);
  return b;
}

// Each case goes through CheckSoundFile alone, with no archive built. Accepted data must give its
// type, refused data the exact problem text. In the meta event case, for instance, the event
// claims 9 bytes where the track has only 2 left.
TEST(SoundFile, WavesAndMidiFilesTheGamePlaysAndWhatIsRefused) {
  Bytes oddData = media_test::FlatWave(4, 100);
  oddData[40] = 7;  // 7 bytes of 16-bit samples
  oddData.resize(oddData.size() - 1);
  // The outer size is set again after the byte is dropped: the file size less 8. Left at its old
  // value it would reach past the end, a different fault from the half sample this case is for.
  oddData[4] = static_cast<uint8_t>(oddData.size() - 8);
  Bytes truncated = media_test::FlatWave(100, 100);
  // The sizes in the header still claim all the samples, so the data chunk reaches beyond the 60
  // bytes that remain.
  truncated.resize(60);

  struct Case {
    const char* what;
    Bytes data;
    int type;  // -1: refused
    const char* problem;
  } const cases[] = {
      {"a PCM wave", media_test::FlatWave(100, 5), kSoundTypeWave, ""},
      {"a MIDI file", media_test::Midi(), kSoundTypeMidi, ""},
      {"running status and a program change",
       MidiOf({0x00, 0xC0, 5, 0x00, 0x90, 60, 100, 0x10, 62, 90, 0x81, 0x00, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}),
       kSoundTypeMidi, ""},
      {"an MP3", media_test::SilentMp3(1), -1, "not a wave or MIDI file (the game gives other kinds no content type)"},
      {"a wave cut short", truncated, -1, "a wave chunk runs past the end of the data"},
      {"a wave of a half sample", oddData, -1, "a wave whose data is not whole sample frames"},
      {"a track without its end", MidiOf({0x00, 0x90, 60, 100}), -1, "MIDI track 0: no end-of-track"},
      {"an event after the end",
       MidiOf({0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90, 60, 100}), -1, "MIDI track 0: events after its end-of-track"},
      {"data before any status", MidiOf({0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00}), -1,
       "MIDI track 0: data without a status"},
      {"a meta event past the track", MidiOf({0x00, 0xFF, 0x01, 0x09, 'a', 'b'}), -1,
       "MIDI track 0: a meta event runs past the track"},
      {"a status byte as data", MidiOf({0x00, 0x90, 0x90, 100, 0x00, 0xFF, 0x2F, 0x00}), -1,
       "MIDI track 0: a channel message with a status byte for data"},
  };
  for (const Case& c : cases) {
    // Neither kind's value (the types are 0 and 1), so a check that returns true without setting
    // the type fails below.
    uint8_t type = 0xEE;
    std::string problem;
    bool ok = CheckSoundFile(c.data.data(), c.data.size(), &type, &problem);
    EXPECT_EQ(ok, c.type >= 0) << c.what << ": " << problem;
    if (ok) {
      EXPECT_EQ(type, c.type) << c.what;
    } else {
      EXPECT_EQ(problem, c.problem) << c.what;
    }
  }
}

// The game's content, built; or a copy of it changed per case.
class SoundPackContent : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = fs::path(CVL_CONTENT_DIR); }
  void TearDown() override {
    // Only a temporary copy may be deleted. Without this test TearDown would remove the real
    // content folder, which m_dir names until CopyContent has run.
    if (m_copied) fs::remove_all(m_dir);
  }

  // Points m_dir at a fresh copy, so LineOf, ReplaceLine and Build then work there. Calling it
  // again drops the changes made so far. It must run before ReplaceLine, which writes to whatever
  // folder m_dir names.
  void CopyContent() {
    if (m_copied) fs::remove_all(m_dir);
    m_dir = fs::temp_directory_path() / ("sound_pack_test_" + std::to_string(getpid()));
    // A folder left by an earlier run with the same process id has to go first: fs::copy without
    // an overwrite option fails on files that already exist.
    fs::remove_all(m_dir);
    fs::copy(fs::path(CVL_CONTENT_DIR), m_dir, fs::copy_options::recursive);
    m_copied = true;
  }
  fs::path Manifest() const { return m_dir / kSoundManifestName; }
  // The sound manifest's line of sound `number`, 1-based, and its text.
  std::pair<int32_t, std::string> LineOf(int32_t number) const {
    std::istringstream in(ReadText(Manifest()));
    std::string line;
    // Blank and comment lines count too, so the number agrees with the one in the builder's
    // messages.
    for (int32_t n = 1; std::getline(in, line); ++n) {
      // The space after the number keeps sound 2 from matching the line of sound 21.
      if (line.rfind(std::to_string(number) + " ", 0) == 0) return {n, line};
    }
    ADD_FAILURE() << "no line for sound " << number;
    return {0, ""};
  }
  void ReplaceLine(int32_t number, const std::string& with) {
    std::string text = ReadText(Manifest());
    std::string old = LineOf(number).second;
    // The line break stays in place, so an empty replacement leaves a blank line and the lines
    // below keep their numbers.
    text.replace(text.find(old), old.size(), with);
    // The temporary stream closes at the end of the statement, so the text is written out before
    // Build reads it.
    std::ofstream(Manifest(), std::ios::binary) << text;
  }

  bool Build() {
    // Messages of an earlier build would otherwise still be there to satisfy the next case's
    // search.
    m_diagnostics = Diagnostics{};
    bool ok = BuildArchive(m_dir, &m_result, &m_diagnostics);
    if (ok) {
      EXPECT_TRUE(m_index.Parse(m_result.archive.data(), m_result.archive.size(), &m_error));
    }
    return ok;
  }
  // Finds the pack through m_index, so it needs a Build that returned true and the archive which
  // that build made. The views point into those bytes and last only as long as they do.
  std::vector<PackEntryView> SoundEntries(const Bytes& archive) {
    const ArchiveEntry* e = m_index.FindEntry(u"sounds");
    EXPECT_NE(e, nullptr);
    // EXPECT_NE records the failure but does not stop, hence the return before e is used.
    if (!e) return {};
    PackHeaderView header;
    std::vector<PackEntryView> views;
    std::string problem;
    EXPECT_TRUE(ReadPackHeaderBytes(archive.data() + e->offset, e->size, &header, &problem)) << problem;
    EXPECT_TRUE(ReadPackPartEntries(archive.data() + e->offset, e->size, 0, header, &views, &problem)) << problem;
    return views;
  }

  fs::path m_dir;
  bool m_copied = false;
  BuildResult m_result;
  Diagnostics m_diagnostics;
  ArchiveIndex m_index;
  ArchiveIndexError m_error;
};

TEST_F(SoundPackContent, EverySoundOfTheManifestIsItsEntryWithTheTypeOfItsKind) {
  ASSERT_TRUE(Build()) << m_diagnostics.Text();
  Diagnostics d;
  std::vector<SoundSource> sounds;
  ASSERT_TRUE(ParseSoundManifest(ReadText(Manifest()), kSoundManifestName, &sounds, &d)) << d.Text();
  ASSERT_EQ(sounds.size(), static_cast<size_t>(SoundSimple::kSoundCount));
  std::vector<PackEntryView> entries = SoundEntries(m_result.archive);
  ASSERT_EQ(entries.size(), sounds.size());
  for (size_t i = 0; i < sounds.size(); ++i) {
    Bytes file = ReadBytes(m_dir / sounds[i].file);
    ASSERT_GE(file.size(), 4u) << sounds[i].file << " is empty";
    // An entry is one type byte followed by the file unchanged, so it is one byte longer than the
    // file.
    ASSERT_EQ(entries[i].size, file.size() + 1) << sounds[i].file;
    // The kind is told from the file's own first byte, M of a MIDI header, and not from what the
    // builder decided.
    const bool midi = file[0] == 'M';
    EXPECT_EQ(entries[i].data[0], midi ? kSoundTypeMidi : kSoundTypeWave) << sounds[i].file;
    EXPECT_EQ(Bytes(entries[i].data + 1, entries[i].data + entries[i].size), file) << sounds[i].file;
  }
}

TEST_F(SoundPackContent, ManifestFaultsAreRefusedWithTheirLine) {
  struct Case {
    const char* what;
    int32_t line;  // the sound whose line is changed
    const char* with;
    const char* message;  // after "sounds/sounds.txt:<line>: error: "
  } const cases[] = {
      {"a number left out", 5, "6 Again sounds/alarm.wav", "sound number must be 5"},
      {"a name twice", 5, "5 MenuMusic sounds/alarm.wav", "sound name MenuMusic is used twice"},
      {"a bad name", 5, "5 9lives sounds/alarm.wav", "sound name \"9lives\" must be letters and digits"},
      {"no file", 5, "5 Music", "a sound line is NUMBER NAME FILE"},
      {"a missing file", 5, "5 Music sounds/none.wav", "no such file"},
      {"a file outside content", 5, "5 Music ../sounds/alarm.wav", "must lie inside the content folder"},
      {"a file that is no sound", 5, "5 Music sounds/sounds.txt", "sounds/sounds.txt: not a wave or MIDI file"},
  };
  for (const Case& c : cases) {
    CopyContent();
    // Looked up before the change, since a line that now starts with 6 would no longer be found as
    // sound 5.
    int32_t line = LineOf(c.line).first;
    ReplaceLine(c.line, c.with);
    EXPECT_FALSE(Build()) << c.what;
    std::string place = m_dir.string() + "/" + kSoundManifestName + ":" + std::to_string(line) + ": error: ";
    EXPECT_NE(m_diagnostics.Text().find(place), std::string::npos) << c.what << ":\n" << m_diagnostics.Text();
    EXPECT_NE(m_diagnostics.Text().find(c.message), std::string::npos) << c.what << ":\n" << m_diagnostics.Text();
  }

  // Fewer sounds than the game plays.
  CopyContent();
  // Sound 21 is the last, so the numbers 0 to 20 stay unbroken and the count, 21 of 22, is the
  // fault left to report.
  ReplaceLine(21, "");
  EXPECT_FALSE(Build());
  EXPECT_NE(m_diagnostics.Text().find("the game plays sounds 0 to 21; the file lists 21"), std::string::npos)
      << m_diagnostics.Text();
}

TEST_F(SoundPackContent, TheValidatorRefusesADamagedPack) {
  ASSERT_TRUE(Build()) << m_diagnostics.Text();
  const size_t packAt = static_cast<size_t>(m_index.FindEntry(u"sounds")->offset);
  std::vector<PackEntryView> entries = SoundEntries(m_result.archive);
  ASSERT_EQ(entries.size(), static_cast<size_t>(SoundSimple::kSoundCount));
  // Turns a place in an entry into one in the whole archive. Offset 0 is the type byte and offset
  // 1 the file's first byte, so 1 + 40 + 3 is the top byte of the wave's data size; 0x7F there
  // claims over two billion bytes.
  auto at = [&](size_t entry, size_t offset) {
    return static_cast<size_t>(entries[entry].data - m_result.archive.data()) + offset;
  };
  struct Case {
    const char* what;
    size_t where;
    uint8_t value;
    const char* message;
  } const cases[] = {
      {"a wave typed as MIDI", at(2, 0), kSoundTypeMidi, "sound pack \"sounds\" entry 2: type byte 1, its kind's is 0"},
      {"a wave's chunk too long", at(2, 1 + 40 + 3), 0x7F,
       "sound pack \"sounds\" entry 2: a wave chunk runs past the end of the data"},
      {"no kind", at(0, 1), 'X', "sound pack \"sounds\" entry 0: not a wave or MIDI file"},
      {"an entry count below the game's", packAt, 21, "the loader reads entries 0 to 21, the pack has 21"},
  };
  for (const Case& c : cases) {
    // Each case damages its own copy, which has the same layout, so the offsets taken from the
    // good archive still hold.
    Bytes archive = m_result.archive;
    archive[c.where] = c.value;
    Diagnostics d;
    ValidateArchive(archive.data(), archive.size(), "data.bar", &d);
    EXPECT_NE(d.Text().find(c.message), std::string::npos) << c.what << ":\n" << d.Text();
  }
}

TEST_F(SoundPackContent, TheSoundNamesHeader) {
  NameHeaders headers;
  Diagnostics d;
  ASSERT_TRUE(BuildNameHeaders(CVL_CONTENT_DIR, &headers, &d)) << d.Text();
  const std::string& header = headers[kSoundNamesHeaderName];
  EXPECT_NE(header.find("constexpr int32_t kSound_MenuMusic = 0;"), std::string::npos);
  // The last number is one below the count, as numbering starts at 0.
  EXPECT_NE(header.find("constexpr int32_t kSound_Ricochet = 21;"), std::string::npos);
  EXPECT_NE(header.find("constexpr int32_t kSoundManifestCount = 22;"), std::string::npos);
}

}  // namespace
