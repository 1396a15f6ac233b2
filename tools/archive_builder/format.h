#pragma once
// One archive format: how the builder writes an entry of it from content/ and
// how an entry of it is checked inside a finished archive. Each format is one
// file under formats/ that defines its ArchiveFormat constant; format_table.cpp
// lists them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive_builder/diagnostics.h"
#include "tools/archive_builder/manifest.h"

struct FormatWriteContext {
  const ManifestEntry* entry;
  std::filesystem::path contentDir;
  Diagnostics* diagnostics;
};

struct FormatCheckContext {
  std::string where;  // "data.bar: constants.bin"
  Diagnostics* diagnostics;
  // The decoded string constants once "/constants.bin" has been checked (it
  // comes first in the table), for formats whose rules refer to them.
  const std::vector<std::u16string>* constants;
  std::vector<std::u16string> constantsStorage;
};

struct ArchiveFormat {
  const char* name;       // the FORMAT word of the manifest
  // The entry name the game opens literally, or null for formats whose entries
  // are named by string constants.
  const char* entryName;
  bool required;          // the archive must hold an entry of this format
  bool (*write)(const FormatWriteContext& context, std::vector<uint8_t>* data);
  void (*check)(const uint8_t* data, size_t length, FormatCheckContext* context);
};

// Every format, in the order an archive is checked.
const std::vector<const ArchiveFormat*>& ArchiveFormats();
const ArchiveFormat* FindArchiveFormat(std::string_view name);

// A manifest argument as a path inside content/; false (reported) for a
// missing argument, an absolute path or one that climbs out with "..".
bool ContentSourcePath(const FormatWriteContext& context, size_t argument,
                       std::filesystem::path* path);
// The whole text of a source file; false (reported at the entry) when it
// cannot be read.
bool ReadContentSource(const FormatWriteContext& context, const std::filesystem::path& path,
                       std::string* text);
