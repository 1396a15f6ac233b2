// A part of a resource pack laid out in packs.txt: FILE PACK [PART].

#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/format.h"
#include "tools/archive_builder/pack_entry_kinds.h"
#include "tools/archive_builder/pack_layout.h"
#include "tools/archive_builder/pack_manifest.h"
#include "tools/archive_builder/source_words.h"

namespace {

// Builds one part of a resource pack from a manifest that describes several packs. The manifest is
// parsed, the named pack is found, and the writer for each entry's kind fills one slot of an entry
// list. The whole list is then laid out into parts, and only the requested part becomes the
// output. Every failure is reported before false is returned.
bool Write(const FormatWriteContext& context, std::vector<uint8_t>* data) {
  const ManifestEntry& entry = *context.entry;
  std::filesystem::path source;
  if (!ContentSourcePath(context, 0, &source)) return false;
  if (entry.arguments.size() < 2 || entry.arguments.size() > 3) {
    context.diagnostics->Error(entry.where, "pack takes FILE PACK [PART]");
    return false;
  }
  int32_t part = 0;
  // PART may be left out, which leaves it at 0; a negative number is refused here because the
  // value later becomes an unsigned index.
  if (entry.arguments.size() == 3 && (!ParseSourceNumber(entry.arguments[2], &part) || part < 0)) {
    context.diagnostics->Error(entry.where, "part must be a number from 0 up");
    return false;
  }
  std::string text;
  if (!ReadContentSource(context, source, &text)) return false;
  std::vector<PackSource> packs;
  if (!ParsePackManifest(text, source.string(), &packs, context.diagnostics)) return false;
  const PackSource* pack = FindPackSource(packs, entry.arguments[1]);
  if (!pack) {
    context.diagnostics->Error(entry.where, "%s lays out no pack %s", source.string().c_str(),
                               entry.arguments[1].c_str());
    return false;
  }
  // The bound is the number of part starts, so a pack with two of them accepts part 0 or 1.
  if (part >= static_cast<int32_t>(pack->partFirstEntries.size())) {
    context.diagnostics->Error(entry.where, "pack %s has %zu part(s)", pack->name.c_str(),
                               pack->partFirstEntries.size());
    return false;
  }
  // Sized up front so that slot i stays matched to entry i of the pack, even when an earlier entry
  // fails.
  std::vector<PackEntryData> entries(pack->entries.size());
  bool ok = true;
  for (size_t i = 0; i < pack->entries.size(); ++i) {
    const PackEntrySource& e = pack->entries[i];
    const PackEntryKind* kind = FindPackEntryKind(e.kind);
    if (!kind) {
      context.diagnostics->Error(e.where, "unknown entry kind \"%s\"", e.kind.c_str());
      ok = false;
      continue;
    }
    PackEntryContext entryContext{&e, context.contentDir, context.diagnostics};
    // The write call stands left of the &&, so later entries are still written and their faults
    // reported after one has failed.
    ok = kind->write(entryContext, &entries[i]) && ok;
  }
  if (!ok) return false;
  std::vector<std::vector<uint8_t>> parts;
  std::string problem;
  if (!LayOutPack(entries, pack->partFirstEntries, &parts, &problem)) {
    context.diagnostics->Error(pack->where, "pack %s: %s", pack->name.c_str(), problem.c_str());
    return false;
  }
  *data = std::move(parts[static_cast<size_t>(part)]);
  return true;
}

// Packs are named by string constants, so the archive's validator finds them
// by the names the game opens (game_packs.cpp) rather than by this format.
void Check(const uint8_t*, size_t, FormatCheckContext*) {}

}  // namespace

extern const ArchiveFormat kResourcePackFormat = {"pack", nullptr, false, Write, Check};
