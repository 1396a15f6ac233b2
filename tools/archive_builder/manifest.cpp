/*
 * Turns the manifest text into entries in line order, splitting each line into a name, a format
 * and the remaining words. A bad line is reported and left out while reading goes on, so one run
 * can report several; the result is then false although the good entries stay in the list.
 */
#include "tools/archive_builder/manifest.h"

#include "tools/archive_builder/content_text.h"

namespace {

// Bytes above 0x7F are refused whether char is signed (they are negative, below 0x20) or unsigned.
bool IsPrintableAscii(std::string_view word) {
  for (char c : word) {
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

}  // namespace

bool ParseManifest(std::string_view text, const std::string& fileName,
                   std::vector<ManifestEntry>* entries, Diagnostics* diagnostics) {
  entries->clear();
  // The diagnostics may already hold errors from other inputs, so only the growth in the count
  // decides the result.
  int32_t errorsBefore = diagnostics->errorCount();
  std::vector<std::string_view> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsBlankOrComment(lines[i])) continue;
    std::string where = Where(fileName, static_cast<int32_t>(i + 1));
    std::string_view rest = lines[i];
    ManifestEntry entry;
    entry.where = where;
    entry.name = std::string(NextWord(&rest));
    entry.format = std::string(NextWord(&rest));
    for (std::string_view word = NextWord(&rest); !word.empty(); word = NextWord(&rest)) {
      entry.arguments.emplace_back(word);
    }
    if (entry.format.empty()) {
      diagnostics->Error(where, "entry \"%s\" has no format", entry.name.c_str());
      continue;
    }
    if (!IsPrintableAscii(entry.name)) {
      diagnostics->Error(where, "entry name must be printable ASCII");
      continue;
    }
    entries->push_back(std::move(entry));
  }
  return diagnostics->errorCount() == errorsBefore;
}
