/*
 * Checks a wave's fixed 44-byte header field by field and hands out the values only when all the
 * checks pass. The output is reset first and filled at the very end, so a refused header leaves it
 * at its defaults, with the reason in the problem text. The order matters: later checks rely on
 * the length, channel and rate limits that earlier ones set.
 */
#include "platform/media/wave_header.h"

#include <cstring>

namespace {

constexpr uint16_t kPcm = 1;
constexpr uint32_t kMaxRate = 192000;
constexpr uint32_t kFormatBytes = 16;
constexpr uint32_t kHeaderAfterRiffSize = kWaveHeaderBytes - 8;

// The top byte is widened before its shift, since an int cannot hold 0x80 << 24.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool Refuse(std::string* problem, const char* why) {
  *problem = why;
  return false;
}

}  // namespace

int64_t WaveHeader::DurationMicros() const {
  if (bytesPerSecond == 0) return -1;
  // Multiplied in 64 bits before dividing: 88200 bytes at 176400 a second give 500000.
  return static_cast<int64_t>(static_cast<uint64_t>(dataBytes) * 1000000u / bytesPerSecond);
}

bool HasRiffTag(const uint8_t* bytes, size_t length) { return length >= 4 && std::memcmp(bytes, "RIFF", 4) == 0; }

bool ParseWaveHeader(const uint8_t (&header)[kWaveHeaderBytes], size_t length, WaveHeader* out,
                     std::string* problem) {
  *out = WaveHeader{};
  const uint8_t* b = header;
  if (length < kWaveHeaderBytes) return Refuse(problem, "shorter than a wave header");
  if (!HasRiffTag(b, length)) return Refuse(problem, "no RIFF tag");
  if (std::memcmp(b + 8, "WAVE", 4) != 0) return Refuse(problem, "a RIFF file that is not a wave");
  if (std::memcmp(b + 12, "fmt ", 4) != 0 || Le32(b + 16) != kFormatBytes) {
    return Refuse(problem, "no 16-byte format chunk at its fixed place");
  }
  if (std::memcmp(b + 36, "data", 4) != 0) return Refuse(problem, "no data chunk at its fixed place");
  WaveHeader h;
  h.formatTag = Le16(b + 20);
  h.channels = Le16(b + 22);
  h.samplesPerSecond = Le32(b + 24);
  h.bytesPerSecond = Le32(b + 28);
  h.blockAlign = Le16(b + 32);
  h.bitsPerSample = Le16(b + 34);
  h.dataBytes = Le32(b + 40);
  if (h.formatTag != kPcm) return Refuse(problem, "not PCM");
  if (h.channels != 1 && h.channels != 2) return Refuse(problem, "not 1 or 2 channels");
  if (h.bitsPerSample != 8 && h.bitsPerSample != 16) return Refuse(problem, "not 8 or 16 bits per sample");
  if (h.samplesPerSecond == 0 || h.samplesPerSecond > kMaxRate) return Refuse(problem, "a sample rate out of range");
  if (h.blockAlign != h.channels * h.bitsPerSample / 8) return Refuse(problem, "a block align that does not fit the samples");
  // The product cannot wrap: the limits above allow at most 192000 x 4 = 768000.
  if (h.bytesPerSecond != h.samplesPerSecond * h.blockAlign) {
    return Refuse(problem, "a byte rate that does not fit the samples");
  }
  if (h.dataBytes == 0 || h.dataBytes % h.blockAlign != 0) return Refuse(problem, "a data size of no whole blocks");
  if (h.dataBytes > length - kWaveHeaderBytes) return Refuse(problem, "a data size beyond the stream");
  uint64_t riffSize = Le32(b + 4);
  // The RIFF size counts what follows its own field, so 1000 data bytes need at least 1036; the
  // 64-bit sum cannot wrap at a huge data size.
  if (riffSize < kHeaderAfterRiffSize + static_cast<uint64_t>(h.dataBytes) || riffSize > length - 8) {
    return Refuse(problem, "a RIFF size that does not fit the stream");
  }
  *out = h;
  return true;
}
