// The text pack of one language from its text file: one text table per
// `table` line, in the entry it names; entries no table names are empty.

#include <algorithm>

#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/format.h"
#include "tools/archive_builder/pack_layout.h"
#include "tools/archive_builder/text_source.h"
#include "tools/archive_builder/text_table_writer.h"

namespace {

bool Write(const FormatWriteContext& context, std::vector<uint8_t>* data) {
  const ManifestEntry& entry = *context.entry;
  std::filesystem::path source;
  if (!ContentSourcePath(context, 0, &source)) return false;
  std::string text;
  if (!ReadContentSource(context, source, &text)) return false;
  TextSource texts;
  if (!ParseTextSource(text, source.string(), &texts, context.diagnostics)) return false;
  // The game names a text pack by its language code.
  if (entry.name != texts.language) {
    context.diagnostics->Error(entry.where, "the game opens the \"%s\" texts as \"%s\"",
                               texts.language.c_str(), texts.language.c_str());
    return false;
  }
  int32_t lastEntry = 0;
  for (const TextTableSource& table : texts.tables) lastEntry = std::max(lastEntry, table.entry);
  std::vector<PackEntryData> entries(static_cast<size_t>(lastEntry) + 1);
  for (const TextTableSource& table : texts.tables) {
    std::vector<std::u16string> units;
    for (const TextSourceLine& line : table.texts) units.push_back(line.text);
    PackEntryData& e = entries[static_cast<size_t>(table.entry)];
    e.empty = false;
    EncodeTextTable(units, &e.payload);
  }
  std::vector<std::vector<uint8_t>> parts;
  std::string problem;
  if (!LayOutPack(entries, {0}, &parts, &problem)) {
    context.diagnostics->Error(entry.where, "%s", problem.c_str());
    return false;
  }
  *data = std::move(parts[0]);
  return true;
}

// Found and checked by the names the game opens (game_packs.cpp).
void Check(const uint8_t*, size_t, FormatCheckContext*) {}

}  // namespace

extern const ArchiveFormat kTextPackFormat = {"texts", nullptr, false, Write, Check};
