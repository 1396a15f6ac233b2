/*
 * Reads a finished archive back and reports what is wrong with it. The index is parsed first, and
 * a failure there ends the check because no entry can be located without it. Names, fixed-name
 * formats and game packs follow, each adding to the same diagnostics, and a shared list of claimed
 * entries shows at the end which ones no check covered.
 */
#include "tools/archive_builder/archive_validator.h"

#include <vector>

#include "classlib/archive_index.h"
#include "tools/archive_builder/content_rules.h"
#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/format.h"
#include "tools/archive_builder/game_packs.h"

namespace {

// Looks each name up again: if entries 0 and 3 share a name, Find gives 0 for both, so entry 3
// could never be opened by name.
void CheckEntryNames(const ArchiveIndex& index, const std::string& where,
                     Diagnostics* diagnostics) {
  const std::vector<ArchiveEntry>& entries = index.entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string name = EscapeUnits(entries[i].name);
    std::string problem = ArchiveNameProblem(entries[i].name);
    if (!problem.empty()) {
      diagnostics->Error(where, "entry \"%s\" %s", name.c_str(), problem.c_str());
    }
    int32_t first = index.Find(entries[i].name);
    if (first != static_cast<int32_t>(i)) {
      diagnostics->Error(where, "entry %zu \"%s\" is hidden by entry %d of the same name", i,
                         name.c_str(), first);
    }
  }
}

}  // namespace

bool ValidateArchive(const uint8_t* data, size_t length, const std::string& where,
                     Diagnostics* diagnostics) {
  int32_t errorsBefore = diagnostics->errorCount();
  ArchiveIndex index;
  ArchiveIndexError error;
  if (!index.Parse(data, length, &error)) {
    diagnostics->Error(where, "%s", error.message.c_str());
    return false;
  }
  CheckEntryNames(index, where, diagnostics);

  std::vector<bool> claimed(index.entries().size(), false);
  // One context serves all the formats, and its constants are handed to the pack check, which
  // therefore has to come after the loop.
  FormatCheckContext context{"", diagnostics, nullptr, {}};
  for (const ArchiveFormat* format : ArchiveFormats()) {
    if (!format->entryName) continue;
    int32_t found = index.Find(AsciiUnits(format->entryName));
    if (found < 0) {
      // An absent optional entry is passed over silently.
      if (format->required) {
        diagnostics->Error(where, "no entry \"%s\" (%s)", format->entryName, format->name);
      }
      continue;
    }
    claimed[static_cast<size_t>(found)] = true;
    const ArchiveEntry& entry = index.entries()[static_cast<size_t>(found)];
    context.where = where + ": " + format->entryName;
    // Entry offsets count from the start of the archive, not from the end of the index.
    format->check(data + entry.offset, static_cast<size_t>(entry.size), &context);
  }
  CheckGamePacks(index, data, context.constants, where, diagnostics, &claimed);
  for (size_t i = 0; i < claimed.size(); ++i) {
    if (!claimed[i]) {
      diagnostics->Warning(where, "entry \"%s\" has no format that checks it",
                           EscapeUnits(index.entries()[i].name).c_str());
    }
  }
  return diagnostics->errorCount() == errorsBefore;
}

bool ValidateArchiveFile(const std::filesystem::path& path, Diagnostics* diagnostics) {
  std::vector<uint8_t> bytes;
  std::string problem;
  if (!ReadFileBytes(path, &bytes, &problem)) {
    diagnostics->Error(path.string(), "%s", problem.c_str());
    return false;
  }
  return ValidateArchive(bytes.data(), bytes.size(), path.string(), diagnostics);
}
