// The kinds of sound data by their first bytes, and the framing check that
// keeps truncated and corrupt streams from the decoder.

#include <gtest/gtest.h>

#include <string>

#include "platform/media/sound_kind.h"
#include "platform/media_test_support.h"

namespace {

using media_test::Bytes;

// Works on a copy, so the caller's fixture stays whole for the other cases. The sizes stored
// inside the data are left as they were, which is what makes the shortened stream claim more bytes
// than it has. A length above b.size() would pad with zeros instead of cutting.
Bytes Cut(Bytes b, size_t length) {
  b.resize(length);
  return b;
}

// Overwrites bytes from offset `at` onward without changing the length, again on a copy. at()
// throws when an offset lies past the end, so a wrong offset fails the test instead of writing
// outside the buffer.
Bytes With(Bytes b, size_t at, std::initializer_list<uint8_t> values) {
  for (uint8_t v : values) b.at(at++) = v;
  return b;
}

TEST(MediaSoundKindTest, KindsByTheFirstBytes) {
  struct Case {
    Bytes data;
    SoundKind kind;
    const char* extension;
  } const cases[] = {
      {{'I', 'D', '3', 4}, SoundKind::kMp3, "mp3"},
      {{0, 0, 0, 24}, SoundKind::kM4a, "m4a"},
      {{'M', 'T', 'h', 'd'}, SoundKind::kMidi, "mid"},
      {{'R', 'I', 'F', 'F'}, SoundKind::kWav, "wav"},
      {{'R', 'I', 'F'}, SoundKind::kNone, ""},
      {{0, 0}, SoundKind::kNone, ""},
      {{0xFF, 0xFB, 0x90, 0x64}, SoundKind::kNone, ""},  // an MP3 without its tag
      {{}, SoundKind::kNone, ""},
  };
  // The empty case passes length 0 with a data() pointer that may be null, so the length has to be
  // checked before a byte is read. The three-byte 'RIF' likewise asks that a short prefix is no
  // match.
  for (const Case& c : cases) {
    EXPECT_EQ(KindOfSound(c.data.data(), c.data.size()), c.kind);
    EXPECT_STREQ(SoundExtension(c.kind), c.extension);
  }
}

// Each refused case bends one valid fixture, mostly in a single field, so that the expected
// message points at one check. The texts are compared in full, so rewording a message in the
// checker means changing it here too.
TEST(MediaSoundKindTest, FramingOfEachKind) {
  // Offsets the cases patch: form name 8, first chunk's tag 12 and size 16, format code 20,
  // channels 22, rate 24, bits 34, data tag 36 and size 40, samples from 44. Cut to 50 bytes, the
  // data chunk still claims 8 bytes but only 6 follow.
  const Bytes wave = media_test::FlatWave(4, 100);  // 44 + 8 bytes
  // 34 bytes: header size at 4, format at 8, track count at 10, the track's tag at 14, its 12
  // bytes of events from 22. Cut to 30, only 8 of those 12 remain. Numbers are big-endian.
  const Bytes midi = media_test::Midi();
  // A 10-byte tag and two frames of 417 bytes, 844 in all. The tag's size at 6 to 9 holds seven
  // bits a byte, so {0, 0, 0x7F, 0x7F} means 127 * 128 + 127 = 16383, far past the end.
  const Bytes mp3 = media_test::SilentMp3(2);
  Bytes listed = wave;  // a LIST chunk between format and data
  // Offset 36 is where the format chunk ends (12 + 8 + 16). The chunk declares 3 bytes and carries
  // a fourth as padding to an even length; a reader that skips only 3 would look for the data tag
  // one byte early.
  listed.insert(listed.begin() + 36, {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
  // Sets format 1 and a track count of 2; the count must match the track appended below, or the
  // case would be refused as missing a track.
  Bytes twoTracks = With(midi, 8, {0, 1, 0, 2});
  Bytes second = {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
  twoTracks.insert(twoTracks.end(), second.begin(), second.end());
  struct Case {
    const char* name;
    SoundKind kind;
    Bytes data;
    const char* problem;  // null: accepted
  } const cases[] = {
      {"wave", SoundKind::kWav, wave, nullptr},
      {"wave with a list chunk", SoundKind::kWav, listed, nullptr},
      {"wave cut in its samples", SoundKind::kWav, Cut(wave, 50), "a wave chunk runs past the end of the data"},
      {"wave cut in its header", SoundKind::kWav, Cut(wave, 30), "a wave chunk runs past the end of the data"},
      {"wave of floats", SoundKind::kWav, With(wave, 20, {3, 0}), "a wave that is not PCM"},
      {"wave of 24 bits", SoundKind::kWav, With(wave, 34, {24, 0}), "a wave of an unplayable sample layout"},
      {"wave of no channels", SoundKind::kWav, With(wave, 22, {0, 0}), "a wave of an unplayable sample layout"},
      {"wave of rate 0", SoundKind::kWav, With(wave, 24, {0, 0, 0, 0}), "a wave of an unplayable sample layout"},
      {"wave, data first", SoundKind::kWav, With(wave, 12, {'d', 'a', 't', 'a'}), "wave data before its format"},
      {"wave, format cut", SoundKind::kWav, With(wave, 16, {8, 0, 0, 0}), "a wave format chunk shorter than 16 bytes"},
      {"wave of no samples", SoundKind::kWav, Cut(With(wave, 40, {0, 0, 0, 0}), 44), "a wave without samples"},
      {"wave without data", SoundKind::kWav, Cut(wave, 36), "a wave without a data chunk"},
      {"RIFF of another form", SoundKind::kWav, With(wave, 8, {'A', 'V', 'I', ' '}), "a RIFF file that is not a wave"},
      {"chunk size past the end", SoundKind::kWav, With(wave, 16, {0xFF, 0xFF, 0xFF, 0xFF}),
       "a wave chunk runs past the end of the data"},
      {"MIDI", SoundKind::kMidi, midi, nullptr},
      {"MIDI of two tracks", SoundKind::kMidi, twoTracks, nullptr},
      {"MIDI cut in its track", SoundKind::kMidi, Cut(midi, 30), "a MIDI track runs past the end of the data"},
      {"MIDI counting a missing track", SoundKind::kMidi, With(midi, 10, {0, 2}), "a MIDI track missing or cut short"},
      {"MIDI of no tracks", SoundKind::kMidi, With(midi, 10, {0, 0}), "a MIDI header of wrong values"},
      {"MIDI of format 3", SoundKind::kMidi, With(midi, 8, {0, 3}), "a MIDI header of wrong values"},
      {"MIDI header too long", SoundKind::kMidi, With(midi, 4, {0x7F, 0, 0, 0}), "a MIDI header of a wrong size"},
      {"MIDI header cut", SoundKind::kMidi, Cut(midi, 12), "a MIDI header cut short"},
      {"MIDI with another chunk", SoundKind::kMidi, With(midi, 14, {'X'}), "a MIDI chunk that is not a track"},
      {"MP3", SoundKind::kMp3, mp3, nullptr},
      {"MP3 tag past the end", SoundKind::kMp3, With(mp3, 6, {0, 0, 0x7F, 0x7F}), "an MP3 without audio after its tag"},
      {"MP3 tag size not 7-bit", SoundKind::kMp3, With(mp3, 9, {0x80}), "an MP3 tag header of wrong values"},
      {"MP3 tag of version 9", SoundKind::kMp3, With(mp3, 3, {9}), "an MP3 tag header of wrong values"},
      {"MP3 tag before no audio", SoundKind::kMp3, With(mp3, 10, {0}), "an MP3 tag not followed by audio"},
      {"MP3 tag alone", SoundKind::kMp3, Cut(mp3, 10), "an MP3 without audio after its tag"},
      {"M4A", SoundKind::kM4a, media_test::M4aHead(), nullptr},
      {"M4A box past the end", SoundKind::kM4a, Cut(media_test::M4aHead(), 20), "an M4A file without its type box"},
      {"unknown", SoundKind::kNone, {'O', 'g', 'g', 'S'}, "data of no known kind"},
  };
  for (const Case& c : cases) {
    std::string problem;
    bool accepted = CheckSoundFraming(c.kind, c.data.data(), c.data.size(), &problem);
    EXPECT_EQ(accepted, c.problem == nullptr) << c.name;
    // On acceptance the text must still be empty. The null is turned into "" first, because a
    // std::string cannot be compared with a null pointer.
    EXPECT_EQ(problem, c.problem ? c.problem : "") << c.name;
  }
}

}  // namespace
