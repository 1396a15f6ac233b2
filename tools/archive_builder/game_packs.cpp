#include "tools/archive_builder/game_packs.h"

#include <cmath>

#include "framework/cvlib.h"
#include "framework/sprite_data_reader.h"
#include "string_constant_names.h"
#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/formats/sound_pack_format.h"
#include "tools/archive_builder/pack_layout.h"
#include "tools/archive_builder/serialized_array_source.h"
#include "tools/archive_builder/text_table_writer.h"

namespace {

// The entries of the pack whose part 0 is named `name`, or false (reported).
// Missing packs are reported only when `required`.
bool ReadGamePack(const ArchiveIndex& index, const uint8_t* archive, const std::u16string& name,
                  const std::u16string& partSeparator, bool required, const std::string& where,
                  Diagnostics* diagnostics, std::vector<bool>* claimed,
                  std::vector<PackEntryView>* entries) {
  std::string label = EscapeUnits(name);
  int32_t found = index.Find(name);
  if (found < 0) {
    if (required) diagnostics->Error(where, "no pack \"%s\"", label.c_str());
    return false;
  }
  const ArchiveEntry* part0 = &index.entries()[static_cast<size_t>(found)];
  PackHeaderView header;
  std::string problem;
  if (!ReadPackHeaderBytes(archive + part0->offset, static_cast<size_t>(part0->size), &header,
                           &problem)) {
    diagnostics->Error(where, "pack \"%s\": %s", label.c_str(), problem.c_str());
    return false;
  }
  bool ok = true;
  for (size_t p = 0; p < header.partFirstEntries.size(); ++p) {
    std::u16string partName = p == 0 ? name : name + partSeparator + AsciiUnits(std::to_string(p));
    int32_t at = index.Find(partName);
    if (at < 0) {
      diagnostics->Error(where, "pack \"%s\": no part \"%s\"", label.c_str(),
                         EscapeUnits(partName).c_str());
      ok = false;
      continue;
    }
    (*claimed)[static_cast<size_t>(at)] = true;
    const ArchiveEntry& part = index.entries()[static_cast<size_t>(at)];
    if (!ReadPackPartEntries(archive + part.offset, static_cast<size_t>(part.size),
                             static_cast<int32_t>(p), header, entries, &problem)) {
      diagnostics->Error(where, "pack \"%s\" part %zu: %s", label.c_str(), p, problem.c_str());
      ok = false;
    }
  }
  return ok;
}

// The array of a non-empty entry, after its type byte.
bool EntryArray(const PackEntryView& entry, ArrayValue* array, std::string* problem) {
  if (entry.size == 0) {
    *problem = "is empty";
    return false;
  }
  size_t used = 0;
  return DecodeArray(entry.data + 1, entry.size - 1, array, &used, problem);
}

void CheckTrigPack(const std::vector<PackEntryView>& entries, const std::string& label,
                   const std::string& where, Diagnostics* diagnostics) {
  if (entries.size() < 2) {
    diagnostics->Error(where, "pack \"%s\": the loader reads entries 0 and 1", label.c_str());
    return;
  }
  ArrayValue cosines;
  std::string problem;
  if (!EntryArray(entries[0], &cosines, &problem)) {
    diagnostics->Error(where, "pack \"%s\" entry 0: %s", label.c_str(), problem.c_str());
  } else if (cosines.kind != pack_format::ArrayKind::kInts ||
             cosines.values.size() < static_cast<size_t>(CvLib::kCosTableLength)) {
    diagnostics->Error(where, "pack \"%s\" entry 0: the cosine table must be an int[] of %d values, not %s",
                       label.c_str(), CvLib::kCosTableLength, DescribeArray(cosines).c_str());
  } else {
    for (int32_t i = 0; i < CvLib::kCosTableLength; ++i) {
      if (cosines.values[static_cast<size_t>(i)] != ExactCosine(i)) {
        diagnostics->Error(where, "pack \"%s\" entry 0: cosine %d is %d, not %d", label.c_str(), i,
                           cosines.values[static_cast<size_t>(i)], ExactCosine(i));
      }
    }
  }
  ArrayValue spare;
  if (entries[1].size != 0 && !EntryArray(entries[1], &spare, &problem)) {
    diagnostics->Error(where, "pack \"%s\" entry 1: %s", label.c_str(), problem.c_str());
  }
}

void CheckTextPack(const std::vector<PackEntryView>& entries, const std::string& label,
                   const std::string& where, Diagnostics* diagnostics) {
  // The first load joins entry 1 (the shared texts) with entry 0.
  for (size_t e : {size_t{0}, size_t{1}}) {
    if (e >= entries.size() || entries[e].size == 0) {
      diagnostics->Error(where, "text pack \"%s\": entry %zu must hold a text table", label.c_str(), e);
    }
  }
  for (size_t e = 0; e < entries.size(); ++e) {
    if (entries[e].size == 0) continue;
    std::vector<std::u16string> texts;
    std::string problem;
    if (!DecodeTextTable(entries[e].data + 1, entries[e].size - 1, &texts, &problem)) {
      diagnostics->Error(where, "text pack \"%s\" entry %zu: %s", label.c_str(), e, problem.c_str());
    }
  }
}

// A sprite entry, read as the game's sprite loader reads it; false (reported).
bool CheckSpriteEntry(const PackEntryView& entry, size_t e, const std::string& label, const std::string& where,
                      Diagnostics* diagnostics, sprite_format::SpriteLayout* layout) {
  std::string problem = "is empty";
  if (entry.size > 1 && sprite_format::ReadSpriteData(entry.data + 1, entry.size - 1, 0, layout, &problem)) return true;
  diagnostics->Error(where, "pack \"%s\" entry %zu: no sprite: %s", label.c_str(), e, problem.c_str());
  return false;
}

void CheckSpritePack(const std::vector<PackEntryView>& entries, const std::string& label, const std::string& where,
                     Diagnostics* diagnostics) {
  for (size_t e = 0; e < entries.size(); ++e) {
    sprite_format::SpriteLayout layout;
    if (entries[e].size != 0) CheckSpriteEntry(entries[e], e, label, where, diagnostics, &layout);
  }
}

// Entry 0 the character map (a short[] of B and B first pairs at least),
// entries 1 and 2 fonts: frame 0 holds the three metric modules; the first
// load selects palettes 0-2 of entry 2.
void CheckFontPack(const std::vector<PackEntryView>& entries, const std::string& label, const std::string& where,
                   Diagnostics* diagnostics) {
  if (entries.size() < 3) {
    diagnostics->Error(where, "pack \"%s\": the loaders read entries 0, 1 and 2", label.c_str());
    return;
  }
  ArrayValue map;
  std::string problem;
  if (!EntryArray(entries[0], &map, &problem)) {
    diagnostics->Error(where, "pack \"%s\" entry 0: %s", label.c_str(), problem.c_str());
  } else if (map.kind != pack_format::ArrayKind::kShorts || map.values.empty() || map.values[0] < 1 ||
             1 + 2 * static_cast<size_t>(map.values[0]) > map.values.size()) {
    diagnostics->Error(where, "pack \"%s\" entry 0: the character map must be a short[] of B >= 1 and B pairs, not %s",
                       label.c_str(), DescribeArray(map).c_str());
  }
  for (size_t e : {size_t{1}, size_t{2}}) {
    sprite_format::SpriteLayout font;
    if (!CheckSpriteEntry(entries[e], e, label, where, diagnostics, &font)) continue;
    if (font.frames.empty() || font.frames[0].moduleCount < 3) {
      diagnostics->Error(where, "pack \"%s\" entry %zu: frame 0 must hold the font's three metric modules",
                         label.c_str(), e);
    }
    if (e == 2 && font.paletteCount < 3) {
      diagnostics->Error(where, "pack \"%s\" entry 2: the first load selects palettes 0-2, the font has %d",
                         label.c_str(), font.paletteCount);
    }
  }
}

}  // namespace

int32_t ExactCosine(int32_t i) {
  return static_cast<int32_t>(std::round(256.0 * std::cos(2.0 * M_PI * i / 256.0)));
}

void CheckGamePacks(const ArchiveIndex& index, const uint8_t* archive,
                    const std::vector<std::u16string>* constants, const std::string& where,
                    Diagnostics* diagnostics, std::vector<bool>* claimed) {
  if (!constants || constants->size() < static_cast<size_t>(kStringConstantCount)) return;
  auto constant = [&](int32_t i) { return (*constants)[static_cast<size_t>(i)]; };
  const std::u16string separator = constant(kStr_PackPartSeparator);

  std::vector<PackEntryView> entries;
  std::u16string trig = constant(kStr_TrigPackName);
  if (ReadGamePack(index, archive, trig, separator, true, where, diagnostics, claimed, &entries)) {
    CheckTrigPack(entries, EscapeUnits(trig), where, diagnostics);
  }
  std::u16string fonts = constant(kStr_FontPackName);
  entries.clear();
  if (ReadGamePack(index, archive, fonts, separator, true, where, diagnostics, claimed, &entries)) {
    CheckFontPack(entries, EscapeUnits(fonts), where, diagnostics);
  }
  for (int32_t name : {kStr_UiPackName, kStr_TileSetPackName, kStr_CharacterPackName, kStr_LevelSpritePackName}) {
    entries.clear();
    if (ReadGamePack(index, archive, constant(name), separator, false, where, diagnostics, claimed, &entries)) {
      CheckSpritePack(entries, EscapeUnits(constant(name)), where, diagnostics);
    }
  }
  std::u16string sounds = constant(kStr_SoundPackName);
  entries.clear();
  if (ReadGamePack(index, archive, sounds, separator, true, where, diagnostics, claimed, &entries)) {
    CheckSoundPack(entries, EscapeUnits(sounds), where, diagnostics);
  }
  for (int32_t i = 0; i < CvLib::kLanguageCount; ++i) {
    std::u16string name = constant(kStr_TextPackPrefix) + constant(kStr_LanguageCode0 + i);
    entries.clear();
    // The game starts in language 0; the others are there when translated.
    if (ReadGamePack(index, archive, name, separator, i == 0, where, diagnostics, claimed,
                     &entries)) {
      CheckTextPack(entries, EscapeUnits(name), where, diagnostics);
    }
  }
}
