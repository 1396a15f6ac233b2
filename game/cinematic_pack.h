#pragma once
// The layout of a level's cinematic pack: the count and the (id, track
// count) records, then every track as a kind, flags, an optional value and
// its key frames of commands. The reader walks it once to find where each
// track starts; the track player reads the commands where it stands.

#include <cstdint>

namespace cinematic_pack {

// Track positions are signed 16-bit, so a pack is at most this long.
inline constexpr int32_t kMaxPackBytes = 32767;
// A key-frame count above this counts as no key frames.
inline constexpr int32_t kMaxKeyFrames = 32767;

// The length of a command, its code byte included.
int32_t CommandLength(int32_t code);

// What the walk of a pack found: the cinematics, and each track's start
// (starts[T] is the end of the last track).
struct Layout {
  int32_t cinematics = 0;
  int32_t tracks = 0;
};

// Walks the pack's structure; false with the reason and the byte it
// stands at when a track would run past the data, a count is negative or
// a track's key frames do not run forward in time (such a track would
// never reach its next key frame). startOf, when given, is called with
// each track's start and, last, the end.
bool Walk(const uint8_t* data, int32_t length, Layout* layout, const char** why, int32_t* at,
          void (*startOf)(void* user, int32_t track, int32_t position) = nullptr, void* user = nullptr);

}  // namespace cinematic_pack
