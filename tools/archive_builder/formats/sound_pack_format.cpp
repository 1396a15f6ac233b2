// The sound pack from a sound manifest: NAME soundpack FILE.

#include "tools/archive_builder/formats/sound_pack_format.h"

#include <cstring>

#include "framework/sound_simple.h"
#include "platform/media/sound_kind.h"
#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/format.h"
#include "tools/archive_builder/formats/sound_names.h"

namespace {

// Builds a sound pack from a sound manifest and holds each sound to rules that finished packs are
// checked against too. CheckSoundFile is the shared gate: it settles the kind, checks the framing,
// then walks the MIDI events or the wave chunks. Write sends every listed file through it and lays
// the results out as a single part, while CheckSoundPack runs it again on finished entries, past
// their type byte. The helpers here read big-endian numbers for MIDI and little-endian ones for
// waves, with no bounds checks, so callers must know the bytes are there.
uint32_t Be32(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The result is false on every call, so a check can record its reason and fail in one return
// statement.
bool Refuse(std::string* problem, const std::string& why) {
  *problem = why;
  return false;
}

// A MIDI variable-length number: at most four bytes.
bool ReadNumber(const uint8_t* d, size_t end, size_t* at, uint32_t* value) {
  *value = 0;
  // Each byte gives seven bits, high ones first, and a set top bit means more follow: 0x81 0x48
  // gives 1 * 128 + 72 = 200. A fourth byte that still has its top bit set fails.
  for (int i = 0; i < 4; ++i) {
    if (*at >= end) return false;
    uint8_t b = d[(*at)++];
    *value = *value << 7 | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

// Data bytes each channel message takes, by its status's high nibble.
int ChannelDataBytes(uint8_t status) {
  // The caller passes only 0x80 to 0xEF, so the default covers 0x8n, 0x9n, 0xAn, 0xBn and 0xEn.
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 1;
    default:
      return 2;
  }
}

// Every event of the track [at, end): delta times, channel messages (with
// running status), meta events and system-exclusive blocks, each inside the
// track, the last an end-of-track at its very end.
bool CheckTrackEvents(const uint8_t* d, size_t at, size_t end, int32_t track, std::string* problem) {
  const std::string which = "MIDI track " + std::to_string(track) + ": ";
  uint8_t running = 0;
  while (at < end) {
    uint32_t delta = 0;
    // A delta time must be followed by an event, so a track that ends right after one is refused
    // too.
    if (!ReadNumber(d, end, &at, &delta) || at >= end) return Refuse(problem, which + "an event cut short");
    uint8_t status = d[at];
    if (status == 0xFF) {
      uint32_t length = 0;
      if (at + 2 > end) return Refuse(problem, which + "a meta event cut short");
      uint8_t type = d[at + 1];
      at += 2;
      // ReadNumber never moves past end, so end - at cannot wrap; comparing the length with what
      // is left also avoids a sum that could overflow.
      if (!ReadNumber(d, end, &at, &length) || length > end - at) {
        return Refuse(problem, which + "a meta event runs past the track");
      }
      at += length;
      if (type == 0x2F) {
        if (at != end) return Refuse(problem, which + "events after its end-of-track");
        return true;
      }
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      uint32_t length = 0;
      ++at;
      if (!ReadNumber(d, end, &at, &length) || length > end - at) {
        return Refuse(problem, which + "a system-exclusive block runs past the track");
      }
      at += length;
      // Running status does not carry over a system-exclusive block; the next channel message must
      // bring its own status byte.
      running = 0;
      continue;
    }
    // Without a top bit this byte is already data for the running status, so the position stays
    // put. After 90 3C 40, the event 00 3C 00 is a delta of 0 and then two data bytes for status
    // 90.
    if (status & 0x80) {
      // 0xF0, 0xF7 and 0xFF were handled above, so this refuses 0xF1 to 0xF6 and 0xF8 to 0xFE.
      if (status > 0xEF) return Refuse(problem, which + "a system message that has no place in a file");
      running = status;
      ++at;
    } else if (!running) {
      return Refuse(problem, which + "data without a status");
    }
    int bytes = ChannelDataBytes(running);
    if (end - at < static_cast<size_t>(bytes)) return Refuse(problem, which + "a channel message cut short");
    for (int b = 0; b < bytes; ++b) {
      if (d[at + b] & 0x80) return Refuse(problem, which + "a channel message with a status byte for data");
    }
    at += bytes;
  }
  // An empty track ends up here as well, since the loop never runs.
  return Refuse(problem, which + "no end-of-track");
}

// After the framing check: the header and every track lie inside the data.
bool CheckMidiEvents(const uint8_t* d, std::string* problem) {
  // The first track starts after the header's 8-byte prefix and its stated length: 8 + 6 = 14 for
  // a six-byte header.
  size_t at = 8 + Be32(d + 4);
  const uint16_t tracks = static_cast<uint16_t>(d[10] << 8 | d[11]);
  for (int32_t t = 0; t < tracks; ++t) {
    size_t size = Be32(d + at + 4);
    if (!CheckTrackEvents(d, at + 8, at + 8 + size, t, problem)) return false;
    at += 8 + size;
  }
  return true;
}

// The data chunk holds whole sample frames of the format's block size.
bool CheckWaveSamples(const uint8_t* d, size_t n, std::string* problem) {
  size_t at = 12;
  uint32_t block = 0;
  while (n - at >= 8) {
    uint32_t size = Le32(d + at + 4);
    if (std::memcmp(d + at, "fmt ", 4) == 0) {
      uint16_t channels = Le16(d + at + 10), align = Le16(d + at + 20), bits = Le16(d + at + 22);
      // Two channels of 16 bits give 2 * 16 / 8 = 4 bytes per frame.
      block = channels * bits / 8u;
      if (align != block) return Refuse(problem, "a wave whose block size is not channels x sample bytes");
    } else if (std::memcmp(d + at, "data", 4) == 0) {
      // The block is still 0 if no format chunk came first. With 4-byte frames, 10 bytes of data
      // leave a remainder of 2 and are refused.
      if (block == 0 || size % block != 0) return Refuse(problem, "a wave whose data is not whole sample frames");
      return true;
    }
    // Chunks are padded to an even length, so a chunk of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return true;
}

bool Write(const FormatWriteContext& context, std::vector<uint8_t>* data) {
  const ManifestEntry& entry = *context.entry;
  std::filesystem::path source;
  if (!ContentSourcePath(context, 0, &source)) return false;
  if (entry.arguments.size() != 1) {
    context.diagnostics->Error(entry.where, "soundpack takes one sound manifest");
    return false;
  }
  std::string text;
  if (!ReadContentSource(context, source, &text)) return false;
  std::vector<SoundSource> sounds;
  if (!ParseSoundManifest(text, source.string(), &sounds, context.diagnostics)) return false;
  // More sounds than the game plays are accepted; only a shortfall is an error.
  if (sounds.size() < static_cast<size_t>(SoundSimple::kSoundCount)) {
    context.diagnostics->Error(Where(source.string(), 0), "the game plays sounds 0 to %d; the file lists %zu",
                               SoundSimple::kSoundCount - 1, sounds.size());
    return false;
  }
  // The manifest parser guarantees numbers 0, 1, 2 and so on without gaps, so index i is also the
  // sound number.
  std::vector<PackEntryData> entries(sounds.size());
  std::string problem;
  bool ok = true;
  for (size_t i = 0; i < sounds.size(); ++i) {
    const SoundSource& sound = sounds[i];
    std::filesystem::path relative(sound.file);
    bool climbs = false;
    // Any ".." part is refused, even in a path such as a/../b that would end up inside the folder.
    for (const std::filesystem::path& part : relative) climbs = climbs || part == "..";
    if (relative.is_absolute() || climbs) {
      context.diagnostics->Error(sound.where, "source %s must lie inside the content folder", sound.file.c_str());
      ok = false;
      continue;
    }
    std::filesystem::path path = context.contentDir / relative;
    PackEntryData& e = entries[i];
    if (!ReadFileBytes(path, &e.payload, &problem)) {
      context.diagnostics->Error(sound.where, "%s %s", path.string().c_str(), problem.c_str());
      ok = false;
      continue;
    }
    if (!CheckSoundFile(e.payload.data(), e.payload.size(), &e.type, &problem)) {
      context.diagnostics->Error(sound.where, "%s: %s", sound.file.c_str(), problem.c_str());
      ok = false;
      continue;
    }
    e.empty = false;
  }
  if (!ok) return false;
  std::vector<std::vector<uint8_t>> parts;
  // The only part starts at entry 0, so parts[0] holds the whole pack.
  if (!LayOutPack(entries, {0}, &parts, &problem)) {
    context.diagnostics->Error(entry.where, "sound pack: %s", problem.c_str());
    return false;
  }
  *data = std::move(parts[0]);
  return true;
}

// Named by a string constant: the archive's validator checks it with the
// packs the game opens (game_packs.cpp), through CheckSoundPack.
void Check(const uint8_t*, size_t, FormatCheckContext*) {}

}  // namespace

// The order matters: the event and chunk walks read at offsets taken from the data and rely on the
// framing check having passed. The type is stored before the last check, so it may be set even
// when the result is false.
bool CheckSoundFile(const uint8_t* data, size_t length, uint8_t* type, std::string* problem) {
  SoundKind kind = KindOfSound(data, length);
  if (kind != SoundKind::kWav && kind != SoundKind::kMidi) {
    return Refuse(problem, "not a wave or MIDI file (the game gives other kinds no content type)");
  }
  if (!CheckSoundFraming(kind, data, length, problem)) return false;
  if (kind == SoundKind::kWav) {
    *type = kSoundTypeWave;
    return CheckWaveSamples(data, length, problem);
  }
  *type = kSoundTypeMidi;
  return CheckMidiEvents(data, problem);
}

void CheckSoundPack(const std::vector<PackEntryView>& entries, const std::string& label, const std::string& where,
                    Diagnostics* diagnostics) {
  // A short pack is reported, but the entries it does have are still checked below.
  if (entries.size() < static_cast<size_t>(SoundSimple::kSoundCount)) {
    diagnostics->Error(where, "sound pack \"%s\": the loader reads entries 0 to %d, the pack has %zu",
                       label.c_str(), SoundSimple::kSoundCount - 1, entries.size());
  }
  for (size_t e = 0; e < entries.size(); ++e) {
    const PackEntryView& entry = entries[e];
    uint8_t type = 0;
    std::string problem;
    // An entry needs its type byte and at least one byte of sound.
    if (entry.size < 2) {
      diagnostics->Error(where, "sound pack \"%s\" entry %zu: no sound", label.c_str(), e);
    } else if (!CheckSoundFile(entry.data + 1, entry.size - 1, &type, &problem)) {
      diagnostics->Error(where, "sound pack \"%s\" entry %zu: %s", label.c_str(), e, problem.c_str());
    } else if (entry.data[0] != type) {
      diagnostics->Error(where, "sound pack \"%s\" entry %zu: type byte %u, its kind's is %u", label.c_str(), e,
                         entry.data[0], type);
    }
  }
}

extern const ArchiveFormat kSoundPackFormat = {"soundpack", nullptr, false, Write, Check};
