#pragma once
// The wave-output player's header: the canonical 44-byte layout of a PCM
// wave, little-endian, read at fixed offsets:
//
//   0 "RIFF"   4 RIFF size   8 "WAVE"   12 "fmt "   16 format size (16)
//   20 format tag   22 channels   24 samples per second
//   28 average bytes per second   32 block align   34 bits per sample
//   36 "data"   40 data size
//
// Since nothing else is read, every field is checked against the others and
// against the bytes the stream holds before the header is believed.

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kWaveHeaderBytes = 44;

struct WaveHeader {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint32_t dataBytes = 0;

  // The samples' play time in microseconds.
  int64_t DurationMicros() const;
};

// The header of a stream of `streamLength` bytes from its first 44 bytes
// (a shorter stream is refused): PCM of 1 or 2 channels of 8 or 16 bits at
// 1 Hz to 192 kHz, a block align and byte rate that agree with those, a data
// size of whole blocks that the stream holds after the header, and a RIFF
// size that covers the header and the data and no more than the stream.
// False, with *problem saying what is wrong, otherwise.
bool ParseWaveHeader(const uint8_t (&header)[kWaveHeaderBytes], size_t streamLength, WaveHeader* out,
                     std::string* problem);
// True when the stream starts with "RIFF".
bool HasRiffTag(const uint8_t* bytes, size_t length);
