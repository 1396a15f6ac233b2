/*
 * Maps a kind word to the function that makes a pack entry's type byte and payload, and gives
 * those functions a common way to reach their source files. A caller finds the kind first and then
 * calls its `write` with the entry's context. The writers here that need a file go through
 * ReadPackEntrySource, which has PackEntrySourcePath check the argument before anything is opened.
 */
#include "tools/archive_builder/pack_entry_kinds.h"

#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/formats/byte_list_entries.h"
#include "tools/archive_builder/formats/cinematic_tracks.h"
#include "tools/archive_builder/formats/spawn_records.h"
#include "tools/archive_builder/formats/sprite_entries.h"
#include "tools/archive_builder/formats/tile_map_entries.h"
#include "tools/archive_builder/serialized_array_source.h"
#include "tools/archive_builder/source_words.h"

namespace {

// Parses a text source and stores its encoded form under type byte 0. Faults in the text are
// reported against the source file, while a missing file is reported against the manifest entry.
bool WriteArray(const PackEntryContext& context, PackEntryData* data) {
  std::filesystem::path path;
  std::vector<uint8_t> bytes;
  if (!ReadPackEntrySource(context, 0, &path, &bytes)) return false;
  ArrayValue array;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!ParseArraySource(text, path.string(), &array, context.diagnostics)) return false;
  // Must be cleared: an entry marked empty is laid out with no bytes at all, not even its type
  // byte, and the payload would be lost.
  data->empty = false;
  data->type = 0;
  EncodeArray(array, &data->payload);
  return true;
}

// Stores the file's bytes unchanged: arguments `7 a.bin` give type 7 and the contents of a.bin as
// payload. A missing file argument is caught by ReadPackEntrySource.
bool WriteFile(const PackEntryContext& context, PackEntryData* data) {
  int32_t type = 0;
  const std::vector<std::string>& arguments = context.entry->arguments;
  // The emptiness test has to come first, as arguments[0] does not exist otherwise. The range test
  // keeps the later cast exact; 256 would become 0.
  if (arguments.empty() || !ParseSourceNumber(arguments[0], &type) || type < 0 || type > 255) {
    context.diagnostics->Error(context.entry->where, "file takes a type byte (0..255) and a file");
    return false;
  }
  std::filesystem::path path;
  if (!ReadPackEntrySource(context, 1, &path, &data->payload)) return false;
  data->empty = false;
  data->type = static_cast<uint8_t>(type);
  return true;
}

bool WriteEmpty(const PackEntryContext& context, PackEntryData* data) {
  if (!context.entry->arguments.empty()) {
    context.diagnostics->Error(context.entry->where, "empty takes no arguments");
    return false;
  }
  *data = PackEntryData{};
  return true;
}

constexpr PackEntryKind kKinds[] = {
    {"array", WriteArray},
    {"file", WriteFile},
    {"empty", WriteEmpty},
    {"sprite", WriteSpritePackEntry},
    {"charmap", WriteCharMapPackEntry},
    {"tilemap", WriteTileMapPackEntry},
    {"bytes", WriteByteListPackEntry},
    {"spawns", WriteSpawnsPackEntry},
    {"cinematics", WriteCinematicsPackEntry},
};

}  // namespace

// Exact, case-sensitive match. The result points into a static table, so it stays valid and the
// caller does not own it; null means an unknown kind.
const PackEntryKind* FindPackEntryKind(std::string_view name) {
  for (const PackEntryKind& kind : kKinds) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

bool PackEntrySourcePath(const PackEntryContext& context, size_t argument,
                         std::filesystem::path* path) {
  const PackEntrySource& entry = *context.entry;
  if (argument >= entry.arguments.size()) {
    context.diagnostics->Error(entry.where, "%s entry needs a source file", entry.kind.c_str());
    return false;
  }
  std::filesystem::path relative(entry.arguments[argument]);
  bool climbs = false;
  // Compared part by part: "a/../b" is refused although it would stay inside, while a file named
  // "a..b" passes.
  for (const std::filesystem::path& part : relative) climbs = climbs || part == "..";
  // Joining an absolute path with `/` would discard contentDir altogether, hence the separate
  // test.
  if (relative.is_absolute() || climbs) {
    context.diagnostics->Error(entry.where, "source %s must lie inside the content folder",
                               entry.arguments[argument].c_str());
    return false;
  }
  *path = context.contentDir / relative;
  return true;
}

bool ReadPackEntrySource(const PackEntryContext& context, size_t argument,
                         std::filesystem::path* path, std::vector<uint8_t>* bytes) {
  if (!PackEntrySourcePath(context, argument, path)) return false;
  std::string problem;
  if (!ReadFileBytes(*path, bytes, &problem)) {
    context.diagnostics->Error(context.entry->where, "%s %s", path->string().c_str(), problem.c_str());
    return false;
  }
  return true;
}
