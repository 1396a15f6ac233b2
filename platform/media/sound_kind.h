#pragma once
// The kinds of sound data the player knows, told by a stream's first bytes,
// and the framing check that keeps a truncated or corrupt stream from
// reaching the decoder.

#include <cstddef>
#include <cstdint>
#include <string>

enum class SoundKind : uint8_t { kNone, kMp3, kM4a, kMidi, kWav };

// "ID3" mp3, three 0 bytes m4a, "MThd" mid, "RIFF" wav; anything else kNone.
SoundKind KindOfSound(const uint8_t* data, size_t length);
// The temporary file's extension: "mp3", "m4a", "mid", "wav"; "" for kNone.
const char* SoundExtension(SoundKind kind);

// True when the stream's framing holds together: every chunk, track or tag
// the format declares lies within the data, and a wave holds PCM the mixer
// can play. Otherwise false and *problem says what is wrong. The bytes
// inside a track or a frame are the decoder's business.
bool CheckSoundFraming(SoundKind kind, const uint8_t* data, size_t length, std::string* problem);
