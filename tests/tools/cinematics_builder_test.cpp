// The cinematics writer and validator: bytes checked against the pack
// layout written out by hand, the sources the validator refuses with their
// line, and the walk of a finished pack.
#include <gtest/gtest.h>

#include "tools/archive_builder/formats/cinematic_tracks.h"

namespace {

// A function that returns a value cannot use ASSERT_TRUE, so a refused source is recorded as a
// failure and the caller still compares whatever the pack holds.
std::vector<uint8_t> Encoded(const std::string& text) {
  Diagnostics d;
  std::vector<uint8_t> pack;
  EXPECT_TRUE(EncodeCinematics(text, "level.cinematics", &pack, &d)) << d.Text();
  return pack;
}

// The fixed-size records come before any track: with two cinematics the first track starts at byte
// 1 + 2 * 3 = 7.
TEST(CinematicsBuilder, ThePackIsTheCountTheRecordsThenEveryTrack) {
  const std::string source =
      "# two cinematics\n"
      "cinematic 7\n"
      "track camera moving\n"
      "key 0\n"
      "key 4\n"
      "camera 100 -2\n"
      "track entity 300\n"
      "key 2\n"
      "anim 200\n"
      "setflags 0x800001\n"
      "script 114 -1\n"
      "cinematic -3\n"
      "track object 5 moving\n"
      "key 1\n"
      "code 76 1 2\n";
  // Multi-byte numbers are low byte first: entity 300 is 2C 01. A track is its kind, its moving
  // flag, a 16-bit value for entity and object but not for camera, then a 16-bit key-frame count.
  // A key frame is a 16-bit frame number, a command count in one byte and the commands. Operand
  // widths differ by command: anim takes one byte, setflags four, script two 16-bit numbers.
  const std::vector<uint8_t> expected = {
      2,                         // two cinematics
      7, 0, 2,                   // id 7, two tracks
      0xFD, 0xFF, 1,             // id -3, one track
      // cinematic 7, track 0: camera, moving, two key frames
      1, 1, 2, 0,
      0, 0, 0,                   // frame 0, no commands
      4, 0, 1, 11, 100, 0, 0xFE, 0xFF,  // frame 4: camera (100, -2)
      // track 1: entity 300, not moving, one key frame of three commands
      2, 0, 0x2C, 0x01, 1, 0,
      2, 0, 3, 22, 200, 23, 0x01, 0x00, 0x80, 0x00, 38, 114, 0, 0xFF, 0xFF,
      // cinematic -3, track 0: object of sprite 5, moving
      3, 1, 5, 0, 1, 0,
      1, 0, 1, 76, 1, 0, 2, 0,
  };
  EXPECT_EQ(Encoded(source), expected);
}

// A level without cinematics still needs this one zero byte, since the walk refuses a pack of no
// bytes as empty.
TEST(CinematicsBuilder, NoCinematicsIsTheCountAlone) { EXPECT_EQ(Encoded("# none\n"), std::vector<uint8_t>{0}); }

// The last two rows differ in kind: code 76 lacks one of its two operands, while code 13 has the
// right number and is refused all the same.
TEST(CinematicsBuilder, SourcesTheReaderWouldTripOnAreRefusedWithTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"track camera\n", "level.cinematics:1: error: a track outside a cinematic"},
      {"cinematic 1\nkey 0\n", "level.cinematics:2: error: a key frame outside a track"},
      {"cinematic 1\ntrack camera\ncamera 1 2\n", "level.cinematics:3: error: command camera outside a key frame"},
      {"cinematic 1\ncinematic 1\n",
       "level.cinematics:2: error: cinematic id 1 is used twice; the second could never play"},
      {"cinematic 40000\n", "level.cinematics:1: error: 40000 is not a value -32768..32767"},
      {"cinematic 1\ntrack camera\nkey 5\nkey 5\n",
       "level.cinematics:4: error: key frame 5 does not come after the one before it; the track would never reach it"},
      {"cinematic 1\ntrack camera\nkey -1\n", "level.cinematics:3: error: -1 is not a value 0..32767"},
      {"cinematic 1\ntrack lamp\n", "level.cinematics:2: error: unknown track kind lamp"},
      {"cinematic 1\ntrack entity\n", "level.cinematics:2: error: track entity takes a value"},
      {"cinematic 1\ntrack camera looping\n", "level.cinematics:2: error: unexpected looping after the track"},
      {"cinematic 1\ntrack entity 2\nkey 0\nanim 256\n", "level.cinematics:4: error: 256 is not a value 0..255"},
      {"cinematic 1\ntrack camera\nkey 0\ncamera 1\n",
       "level.cinematics:4: error: command camera takes other operands"},
      {"cinematic 1\ntrack camera\nkey 0\nzoom 2\n", "level.cinematics:4: error: unknown command zoom"},
      {"cinematic 1\ntrack camera\nkey 0\ncode 76 1\n",
       "level.cinematics:4: error: code 76 takes 2 16-bit operands"},
      {"cinematic 1\ntrack camera\nkey 0\ncode 13 1 2\n",
       "level.cinematics:4: error: code 13 takes 2 16-bit operands; it has a named command or none"},
  };
  for (const Case& c : cases) {
    Diagnostics d;
    std::vector<uint8_t> pack;
    EXPECT_FALSE(EncodeCinematics(c.source, "level.cinematics", &pack, &d)) << c.source;
    // This has to stop the test, because the next line reads the first entry of the list. Only
    // that entry is compared, so further messages after it are allowed.
    ASSERT_FALSE(d.lines().empty()) << c.source;
    EXPECT_EQ(d.lines()[0], c.error);
  }
}

TEST(CinematicsBuilder, CountsThatOverflowTheirBytesAreRefused) {
  std::string tracks = "cinematic 1\n";
  for (int i = 0; i < 128; ++i) tracks += "track camera\n";
  std::string commands = "cinematic 1\ntrack camera\nkey 0\n";
  for (int i = 0; i < 128; ++i) commands += "script 117 3\n";
  std::string cinematics;
  // The ids are all different, so the refusal of a repeated id cannot come before the count is
  // exceeded.
  for (int i = 0; i < 256; ++i) cinematics += "cinematic " + std::to_string(i) + "\n";
  std::string large = "cinematic 1\ntrack camera\n";
  // Each key frame takes 3 bytes and its camera command 5, so 4100 of them make 32800. The count
  // byte, one 3-byte record and the 4-byte track header bring the pack to 32808. Frame numbers and
  // counts stay in range, leaving the total size as the sole reason to refuse, and the message has
  // no line number.
  for (int i = 0; i < 4100; ++i) large += "key " + std::to_string(i) + "\ncamera 1 2\n";
  const std::pair<std::string, const char*> cases[] = {
      {tracks, "level.cinematics:129: error: more than 127 tracks in one cinematic"},
      {commands, "level.cinematics:131: error: more than 127 commands in one key frame"},
      {cinematics, "level.cinematics:256: error: more than 255 cinematics"},
      {large, "level.cinematics: error: the cinematics take 32808 bytes; track positions reach 32767"},
  };
  for (const auto& [source, error] : cases) {
    Diagnostics d;
    std::vector<uint8_t> pack;
    EXPECT_FALSE(EncodeCinematics(source, "level.cinematics", &pack, &d));
    ASSERT_FALSE(d.lines().empty());
    EXPECT_EQ(d.lines()[0], error);
  }
}

TEST(CinematicsBuilder, TheWalkOfAFinishedPackRefusesWhatTheReaderWouldReadPast) {
  struct Case {
    std::vector<uint8_t> pack;
    const char* why;
    // The offset is where the failing piece starts, not where the bytes ran out, and it may lie
    // past the end. In the fifth row the entity track at 4 takes four bytes before its count, so
    // the count is reported at 8 though the pack has 7 bytes.
    size_t at;
  };
  const Case cases[] = {
      {{}, "the pack is empty", 0},
      {{2, 1, 0, 0}, "the cinematic records run past the end", 1},
      {{1, 1, 0, 0xFF}, "a cinematic has a negative track count", 1},
      {{1, 1, 0, 1}, "a track runs past the end", 4},
      {{1, 1, 0, 1, 2, 0, 5}, "a key-frame count runs past the end", 8},
      {{1, 1, 0, 1, 1, 0, 1, 0, 0}, "a key frame runs past the end", 8},
      {{1, 1, 0, 1, 1, 0, 2, 0, 3, 0, 0, 3, 0, 0}, "a key frame does not come after the one before it", 11},
      {{1, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 55, 0, 0}, "a command runs past the end", 11},
  };
  for (const Case& c : cases) {
    std::string why;
    // No row expects 99, so a refusal that left the offset unset would show, even where 0 is
    // expected.
    size_t at = 99;
    EXPECT_FALSE(CheckCinematicPack(c.pack.data(), c.pack.size(), &why, &at)) << c.why;
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(at, c.at) << c.why;
  }
  // A key-frame count above 32767 counts as none; a command of unknown
  // code is one byte.
  const std::vector<uint8_t> fine = {1, 1, 0, 2, 1, 0, 0, 0x80, 1, 0, 1, 0, 0, 0, 2, 99, 86};
  std::string why;
  size_t at = 0;
  // The first track's count reads 0x8000, so it has no key frames and the second track starts
  // right after it, at byte 8. Its single key frame holds the commands 99 and 86, one byte each,
  // which end exactly at the pack's 17th and last byte.
  EXPECT_TRUE(CheckCinematicPack(fine.data(), fine.size(), &why, &at)) << why;
}

}  // namespace
