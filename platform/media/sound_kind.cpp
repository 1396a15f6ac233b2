/*
 * Tells a sound's kind from its leading bytes and a kind's file extension, both from one shared
 * table.
 */
#include "platform/media/sound_kind.h"

#include <cstring>
#include <iterator>

namespace {

struct KindRow {
  const char* magic;
  // Stored, since strlen would give 0 for the row of zero bytes.
  size_t magicLength;
  SoundKind kind;
  const char* extension;
};

constexpr KindRow kKinds[] = {
    {"ID3", 3, SoundKind::kMp3, "mp3"},
    {"\0\0\0", 3, SoundKind::kM4a, "m4a"},
    {"MThd", 4, SoundKind::kMidi, "mid"},
    {"RIFF", 4, SoundKind::kWav, "wav"},
};

}  // namespace

SoundKind KindOfSound(const uint8_t* data, size_t length) {
  if (!data) return SoundKind::kNone;
  for (const KindRow& row : kKinds) {
    // The length is tested first, so memcmp does not read past a short stream.
    if (length >= row.magicLength && std::memcmp(data, row.magic, row.magicLength) == 0) {
      return row.kind;
    }
  }
  return SoundKind::kNone;
}

const char* SoundExtension(SoundKind kind) {
  for (const KindRow& row : kKinds) {
    if (row.kind == kind) return row.extension;
  }
  return "";
}
