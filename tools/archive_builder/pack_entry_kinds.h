#pragma once
// The kinds of pack entry packs.txt may list, each a writer that turns the
// entry's arguments into its type byte and payload. One row per kind in
// pack_entry_kinds.cpp; a format that puts its data into packs (sprites,
// fonts, levels) adds its row there.

#include <filesystem>
#include <string_view>

#include "tools/archive_builder/diagnostics.h"
#include "tools/archive_builder/pack_layout.h"
#include "tools/archive_builder/pack_manifest.h"

struct PackEntryContext {
  const PackEntrySource* entry;
  std::filesystem::path contentDir;
  Diagnostics* diagnostics;
};

struct PackEntryKind {
  const char* name;  // the KIND word
  bool (*write)(const PackEntryContext& context, PackEntryData* data);
};

const PackEntryKind* FindPackEntryKind(std::string_view name);

// Argument `argument` of the entry as a path inside content/ (reported and
// false for a missing one, an absolute path or one that climbs out).
bool PackEntrySourcePath(const PackEntryContext& context, size_t argument,
                         std::filesystem::path* path);

// The whole file of argument `argument`, reported on failure.
bool ReadPackEntrySource(const PackEntryContext& context, size_t argument,
                         std::filesystem::path* path, std::vector<uint8_t>* bytes);
