// The framing checks of CheckSoundFraming (sound_kind.h), one per kind.

#include <cstring>

#include "platform/media/sound_kind.h"

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Be32(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

bool Refuse(std::string* problem, const char* why) {
  *problem = why;
  return false;
}

constexpr uint16_t kWavePcm = 1;

// RIFF "WAVE", then chunks {id, little-endian size, data padded to even}: a
// "fmt " of PCM with 1 or 2 channels of 8 or 16 bits before a "data" chunk
// that lies wholly inside the stream.
bool CheckWave(const uint8_t* d, size_t n, std::string* problem) {
  if (n < 12 || std::memcmp(d + 8, "WAVE", 4) != 0) return Refuse(problem, "a RIFF file that is not a wave");
  bool haveFormat = false;
  size_t at = 12;
  while (n - at >= 8) {
    const uint8_t* chunk = d + at;
    uint64_t size = Le32(chunk + 4);
    if (size > n - at - 8) return Refuse(problem, "a wave chunk runs past the end of the data");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return Refuse(problem, "a wave format chunk shorter than 16 bytes");
      uint16_t format = Le16(chunk + 8), channels = Le16(chunk + 10), bits = Le16(chunk + 22);
      uint32_t rate = Le32(chunk + 12);
      if (format != kWavePcm) return Refuse(problem, "a wave that is not PCM");
      if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0) {
        return Refuse(problem, "a wave of an unplayable sample layout");
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return Refuse(problem, "wave data before its format");
      if (size == 0) return Refuse(problem, "a wave without samples");
      return true;
    }
    at += 8 + size + (size & 1);
    if (at > n) break;
  }
  return Refuse(problem, haveFormat ? "a wave without a data chunk" : "a wave without a format chunk");
}

// "MThd" with a header of at least 6 bytes (format 0 to 2, at least one
// track, a non-zero division), then as many "MTrk" chunks as it counts, each
// inside the stream.
bool CheckMidi(const uint8_t* d, size_t n, std::string* problem) {
  if (n < 14) return Refuse(problem, "a MIDI header cut short");
  uint64_t headerSize = Be32(d + 4);
  if (headerSize < 6 || headerSize > n - 8) return Refuse(problem, "a MIDI header of a wrong size");
  uint16_t format = Be16(d + 8), tracks = Be16(d + 10), division = Be16(d + 12);
  if (format > 2 || tracks == 0 || division == 0) return Refuse(problem, "a MIDI header of wrong values");
  size_t at = 8 + headerSize;
  for (uint32_t t = 0; t < tracks; ++t) {
    if (n - at < 8) return Refuse(problem, "a MIDI track missing or cut short");
    if (std::memcmp(d + at, "MTrk", 4) != 0) return Refuse(problem, "a MIDI chunk that is not a track");
    uint64_t size = Be32(d + at + 4);
    if (size > n - at - 8) return Refuse(problem, "a MIDI track runs past the end of the data");
    at += 8 + size;
  }
  return true;
}

// An ID3v2 tag (version 2 to 4, a size of four 7-bit bytes) inside the
// stream, followed by an MPEG audio frame sync.
bool CheckMp3(const uint8_t* d, size_t n, std::string* problem) {
  if (n < 10) return Refuse(problem, "an MP3 tag header cut short");
  if (d[3] < 2 || d[3] > 4 || ((d[6] | d[7] | d[8] | d[9]) & 0x80)) {
    return Refuse(problem, "an MP3 tag header of wrong values");
  }
  uint64_t tag = 10 + (static_cast<uint64_t>(d[6]) << 21 | d[7] << 14 | d[8] << 7 | d[9]);
  if (d[5] & 0x10) tag += 10;  // a footer follows the tag
  if (tag + 2 > n) return Refuse(problem, "an MP3 without audio after its tag");
  if (d[tag] != 0xFF || (d[tag + 1] & 0xE0) != 0xE0) return Refuse(problem, "an MP3 tag not followed by audio");
  return true;
}

// An MP4 box header: a size of at least 8 that fits, then "ftyp".
bool CheckM4a(const uint8_t* d, size_t n, std::string* problem) {
  if (n < 8) return Refuse(problem, "an M4A header cut short");
  uint64_t size = Be32(d);
  if (size < 8 || size > n || std::memcmp(d + 4, "ftyp", 4) != 0) {
    return Refuse(problem, "an M4A file without its type box");
  }
  return true;
}

}  // namespace

bool CheckSoundFraming(SoundKind kind, const uint8_t* data, size_t length, std::string* problem) {
  switch (kind) {
    case SoundKind::kWav:
      return CheckWave(data, length, problem);
    case SoundKind::kMidi:
      return CheckMidi(data, length, problem);
    case SoundKind::kMp3:
      return CheckMp3(data, length, problem);
    case SoundKind::kM4a:
      return CheckM4a(data, length, problem);
    case SoundKind::kNone:
      break;
  }
  return Refuse(problem, "data of no known kind");
}
