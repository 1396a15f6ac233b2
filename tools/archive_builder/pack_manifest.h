#pragma once
// content/packs.txt: the layout of every resource pack the builder writes
// from entry sources (syntax in content/README.md):
//
//   pack  NAME
//   part
//   NUMBER  ENTRY  KIND  [ARGUMENT ...]
//
// barnames makes pack_entry_names.h from it (kEntry_PACK_ENTRY = NUMBER);
// barbuild writes each entry by its kind. Only the layout is read here: the
// kinds and their arguments are the writer's to check.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive_builder/diagnostics.h"

constexpr const char* kPackEntryNamesHeaderName = "pack_entry_names.h";
constexpr const char* kPackManifestName = "packs.txt";

struct PackEntrySource {
  int32_t number = 0;
  std::string name;  // empty for '-'
  std::string kind;
  std::vector<std::string> arguments;
  std::string where;
};

struct PackSource {
  std::string name;
  std::vector<PackEntrySource> entries;
  std::vector<int32_t> partFirstEntries;  // [0] = 0; one per part
  std::string where;
};

// Every pack of the file; false (each fault reported with its line) when the
// layout does not hold together: entries numbered 0, 1, 2 ... with none left
// out, at most 32767 of them, a `part` only between entries, names unique in
// their pack, pack names unique.
bool ParsePackManifest(std::string_view text, const std::string& fileName,
                       std::vector<PackSource>* packs, Diagnostics* diagnostics);

// The pack named `name`, or null.
const PackSource* FindPackSource(const std::vector<PackSource>& packs, std::string_view name);

std::string GeneratePackEntryNamesHeader(const std::vector<PackSource>& packs,
                                         const std::string& sourceName);
