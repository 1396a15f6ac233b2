/*
 * Checks the contents of the packs in a built archive against what the game expects to find in
 * them. CheckGamePacks takes the pack names from the string constants, has ReadGamePack gather the
 * entries of a pack from its parts, and passes them to the check for that kind of pack. Faults go
 * to the diagnostics and do not stop the packs that follow. The archive entries used are marked in
 * `claimed`, which needs a flag per index entry. Fonts must come before texts, because the font
 * check yields the characters the texts are tested against.
 */
#include "tools/archive_builder/game_packs.h"

#include <cmath>
#include <cstring>
#include <set>
#include <utility>

#include "framework/cvlib.h"
#include "framework/sprite_data_reader.h"
#include "string_constant_names.h"
#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/formats/cinematic_tracks.h"
#include "tools/archive_builder/formats/tile_map_check.h"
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
  // Part 0 carries the header for the whole pack; the number of parts and the way they are read
  // both come from it.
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
    // Part 0 has the bare pack name, and later parts add the separator and their number, so a pack
    // of three parts looks for the name alone, then with 1 and with 2.
    std::u16string partName = p == 0 ? name : name + partSeparator + AsciiUnits(std::to_string(p));
    int32_t at = index.Find(partName);
    if (at < 0) {
      diagnostics->Error(where, "pack \"%s\": no part \"%s\"", label.c_str(),
                         EscapeUnits(partName).c_str());
      ok = false;
      // The remaining parts are still looked up, so that several missing ones show in one run. The
      // result is false by then, and the callers skip their content checks on an incomplete list.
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
  // Must come first, because the call below skips a type byte that an empty entry does not have.
  if (entry.size == 0) {
    *problem = "is empty";
    return false;
  }
  size_t used = 0;
  return DecodeArray(entry.data + 1, entry.size - 1, array, &used, problem);
}

void CheckTrigPack(const std::vector<PackEntryView>& entries, const std::string& label,
                   const std::string& where, Diagnostics* diagnostics) {
  // Both entries are indexed below, so a shorter pack ends the check here.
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
    // A longer table is accepted and its extra values are not compared. Each wrong value within
    // the expected length gets its own message.
    for (int32_t i = 0; i < CvLib::kCosTableLength; ++i) {
      if (cosines.values[static_cast<size_t>(i)] != ExactCosine(i)) {
        diagnostics->Error(where, "pack \"%s\" entry 0: cosine %d is %d, not %d", label.c_str(), i,
                           cosines.values[static_cast<size_t>(i)], ExactCosine(i));
      }
    }
  }
  ArrayValue spare;
  // Entry 1 may be empty. When it is not, it has to decode as an array, but its kind and values
  // are left open.
  if (entries[1].size != 0 && !EntryArray(entries[1], &spare, &problem)) {
    diagnostics->Error(where, "pack \"%s\" entry 1: %s", label.c_str(), problem.c_str());
  }
}

// Level texts are numbered from this (dialogue and choice numbers are taken
// modulo 1000 and moved past the shared table), so the shared table holds
// exactly this many texts.
constexpr size_t kSharedTextCount = 238;

// The characters a font's character map holds (its serialized short[]: B,
// B first pairs, then per bucket of more: bucket, count, pairs).
std::vector<bool> MappedCharacters(const ArrayValue& map) {
  // One flag for each possible 16-bit unit, so a character can index the list directly without a
  // range test.
  std::vector<bool> held(0x10000, false);
  const std::vector<int32_t>& v = map.values;
  // The caller has made sure that the first value is at least 1 and that this many pairs follow
  // it, so the first loop needs no bounds test.
  const size_t buckets = static_cast<size_t>(v[0]);
  for (size_t b = 0; b < buckets; ++b) {
    // An empty bucket is written as the pair (0, fallback).
    const int32_t unit = v[1 + 2 * b];
    if (unit != 0) held[static_cast<uint16_t>(unit)] = true;
  }
  // With the values 2, 65, 5, 0, 9, 0, 1, 97, 7 there are two buckets. The first pairs give 65 and
  // an empty bucket, and this loop starts at index 5, where bucket 0 has one more pair, and so
  // marks 97.
  for (size_t at = 1 + 2 * buckets; at + 1 < v.size();) {
    // A negative count turns into a huge one here, and the inner loop then ends at the end of the
    // values.
    const size_t count = static_cast<size_t>(v[at + 1]);
    at += 2;
    for (size_t i = 0; i < count && at + 1 < v.size(); ++i, at += 2) held[static_cast<uint16_t>(v[at])] = true;
  }
  return held;
}

// The first unit of `text` the fonts would draw as the fallback glyph, or -1.
// Control units, the unit after a palette or icon escape and a backslash
// with its formatting letter are read by the text layout, not drawn.
int32_t UnmappedUnit(const std::u16string& text, const std::vector<bool>& held) {
  // Works on 16-bit units, so the two halves of a surrogate pair are looked up separately.
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == 1 || c == 2) {
      // Skips the escape's argument, which may have any value. If the text ends right after the
      // escape, the index passes the end and the loop stops.
      ++i;
    } else if (c == u'\\' && i + 1 < text.size() &&
               (text[i + 1] == u'_' || text[i + 1] == u'^' || (text[i + 1] >= u'0' && text[i + 1] <= u'9'))) {
      // Only these pairs count as formatting. A backslash before any other character is itself
      // drawn and must be in the map.
      ++i;
    } else if (c >= 0x20 && !held[c]) {
      return c;
    }
  }
  return -1;
}

// `held` may be null, in which case the tables are still decoded and counted but their characters
// are not looked up.
void CheckTextPack(const std::vector<PackEntryView>& entries, const std::vector<bool>* held,
                   const std::string& label, const std::string& where, Diagnostics* diagnostics) {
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
      // `continue` rather than `return`, so that one unreadable table does not hide faults in the
      // later entries.
      continue;
    }
    if (e == 1 && texts.size() != kSharedTextCount) {
      diagnostics->Error(where,
                         "text pack \"%s\" entry 1: the shared table holds %zu texts, not %zu (level texts "
                         "number from %zu)",
                         label.c_str(), texts.size(), kSharedTextCount, kSharedTextCount);
    }
    for (size_t t = 0; held && t < texts.size(); ++t) {
      const int32_t unit = UnmappedUnit(texts[t], *held);
      if (unit < 0) continue;
      // The message gives the number the game uses, not the position in the table: text 4 of entry
      // 1 is 4, while text 4 of another entry is 238 + 4 = 242.
      diagnostics->Error(where, "text pack \"%s\" entry %zu text %zu: the fonts hold no U+%04X",
                         label.c_str(), e, (e == 1 ? 0 : kSharedTextCount) + t, static_cast<unsigned>(unit));
    }
  }
}

// A sprite entry, read as the game's sprite loader reads it; false (reported).
bool CheckSpriteEntry(const PackEntryView& entry, size_t e, const std::string& label, const std::string& where,
                      Diagnostics* diagnostics, sprite_format::SpriteLayout* layout) {
  // This reason stands when the entry has no bytes after its type byte, because the reader is not
  // called then.
  std::string problem = "is empty";
  if (entry.size > 1 && sprite_format::ReadSpriteData(entry.data + 1, entry.size - 1, 0, layout, &problem)) return true;
  diagnostics->Error(where, "pack \"%s\" entry %zu: no sprite: %s", label.c_str(), e, problem.c_str());
  return false;
}

void CheckSpritePack(const std::vector<PackEntryView>& entries, const std::string& label, const std::string& where,
                     Diagnostics* diagnostics) {
  for (size_t e = 0; e < entries.size(); ++e) {
    sprite_format::SpriteLayout layout;
    // Empty entries are allowed here. Those that must hold a sprite are listed in kNamedSprites
    // and checked separately.
    if (entries[e].size != 0) CheckSpriteEntry(entries[e], e, label, where, diagnostics, &layout);
  }
}

// Sprites whose frame and animation numbers the screens hard-wire: the entry
// must hold a sprite with at least that many of each.
struct NamedSprite {
  int32_t pack;  // string constant of the pack's name
  size_t entry;
  // This and the next field are least counts, where 0 means that nothing is required.
  size_t frames;
  size_t animations;
  const char* use;
};
// Frames and animations are numbered from 0, so a count is one more than the highest number used:
// frames up to 118 need 119. When a use with a higher number is added to the game, its row here
// has to grow with it.
constexpr NamedSprite kNamedSprites[] = {
    {kStr_UiPackName, 0, 1, 1, "the first load plays its animation 0"},
    {kStr_UiPackName, 1, 1, 0, "the first load draws its frame 0"},
    {kStr_UiPackName, 4, 0, 7, "the menus' load starts players on its animations 0 and 6"},
    {kStr_UiPackName, 7, 119, 31,
     "the menus and popups draw its frames up to 118 and key events play its animations up to 30"},
    {kStr_LevelSpritePackName, 2, 13, 18,
     "the help page draws its frames 6, 9, 11 and 12 and the field report plays its animation 17"},
    {kStr_LevelSpritePackName, 21, 0, 2, "the level's own player starts on its animation 1"},
    {kStr_UiPackName, 2, 0, 8, "grenades, hits and falling shells play its animations up to 7"},
    {kStr_UiPackName, 5, 0, 34, "the gunners' status icons play its animations up to 33"},
    {kStr_UiPackName, 6, 0, 3, "blasts play its animations 0 and 1 and scorches its animation 2"},
    {kStr_UiPackName, 10, 22, 6, "debris plays its animations up to 5 and drifting particles draw its frames up to 21"},
    {kStr_UiPackName, 12, 0, 4, "the terrain overlays play its animations up to 3"},
    {kStr_CharacterPackName, 0, 0, 190, "the player's behaviours play its animations up to 189"},
    {kStr_CharacterPackName, 1, 0, 169, "the soldiers' and gunners' behaviours play its animations up to 168"},
};

void CheckNamedSprites(int32_t pack, const std::vector<PackEntryView>& entries, const std::string& label,
                       const std::string& where, Diagnostics* diagnostics) {
  for (const NamedSprite& named : kNamedSprites) {
    // Compares the numbers of string constants, not the pack names, so the caller must pass the
    // constant's index.
    if (named.pack != pack) continue;
    sprite_format::SpriteLayout layout;
    std::string problem = "the pack ends before it";
    if (named.entry < entries.size()) {
      const PackEntryView& entry = entries[named.entry];
      problem = "is empty";
      if (entry.size > 1 && sprite_format::ReadSpriteData(entry.data + 1, entry.size - 1, 0, &layout, &problem)) {
        // More frames or animations than needed are fine; both counts have to suffice for the
        // entry to pass.
        if (layout.frames.size() >= named.frames && layout.anims.size() >= named.animations) continue;
        diagnostics->Error(where, "pack \"%s\" entry %zu: %zu frames and %zu animations; %s, so it needs %zu and %zu",
                           label.c_str(), named.entry, layout.frames.size(), layout.anims.size(), named.use,
                           named.frames, named.animations);
        continue;
      }
    }
    // Reached when the entry lies past the pack's end, is empty or does not read; `problem` tells
    // which of these it was.
    diagnostics->Error(where, "pack \"%s\" entry %zu: no sprite (%s); %s", label.c_str(), named.entry,
                       problem.c_str(), named.use);
  }
}

// Entry 0 the character map (a short[] of B and B first pairs at least),
// entries 1 and 2 fonts: frame 0 holds the three metric modules; the first
// load selects palettes 0-2 of entry 2.
void CheckFontPack(const std::vector<PackEntryView>& entries, const std::string& label, const std::string& where,
                   Diagnostics* diagnostics, std::vector<bool>* held) {
  // Without this return the loop below would index entries 1 and 2 past the end.
  if (entries.size() < 3) {
    diagnostics->Error(where, "pack \"%s\": the loaders read entries 0, 1 and 2", label.c_str());
    return;
  }
  ArrayValue map;
  std::string problem;
  // The tests run in an order that lets each rely on the one before: values[0] is read only if
  // there is a value, and B is used as a size only once it is at least 1. For B = 2 at least 5
  // values are needed. On a fault `held` keeps its empty state, which tells the caller that no map
  // is known.
  if (!EntryArray(entries[0], &map, &problem)) {
    diagnostics->Error(where, "pack \"%s\" entry 0: %s", label.c_str(), problem.c_str());
  } else if (map.kind != pack_format::ArrayKind::kShorts || map.values.empty() || map.values[0] < 1 ||
             1 + 2 * static_cast<size_t>(map.values[0]) > map.values.size()) {
    diagnostics->Error(where, "pack \"%s\" entry 0: the character map must be a short[] of B >= 1 and B pairs, not %s",
                       label.c_str(), DescribeArray(map).c_str());
  } else {
    *held = MappedCharacters(map);
  }
  for (size_t e : {size_t{1}, size_t{2}}) {
    sprite_format::SpriteLayout font;
    if (!CheckSpriteEntry(entries[e], e, label, where, diagnostics, &font)) continue;
    // The emptiness test guards the access to frame 0.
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

// The image pack: each entry a PNG the game's decoder takes (8-bit RGB,
// palette or RGBA); entry 0 is drawn at the top left as the whole screen.
void CheckImagePack(const std::vector<PackEntryView>& entries, const std::string& label, const std::string& where,
                    Diagnostics* diagnostics) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (entries.empty() || entries[0].size == 0) {
    diagnostics->Error(where, "pack \"%s\": entry 0 must hold the menus' background", label.c_str());
  }
  for (size_t e = 0; e < entries.size(); ++e) {
    if (entries[e].size == 0) continue;
    const uint8_t* png = entries[e].data + 1;
    const size_t size = static_cast<size_t>(entries[e].size) - 1;
    // 29 bytes cover the 8-byte signature, the length and type of the first chunk, and the 13 data
    // bytes of IHDR. The fields read below, up to offset 25, are therefore present.
    if (size < 29 || std::memcmp(png, kSignature, 8) != 0 || std::memcmp(png + 12, "IHDR", 4) != 0) {
      diagnostics->Error(where, "pack \"%s\" entry %zu: not a PNG image", label.c_str(), e);
      continue;
    }
    // PNG stores numbers high byte first: 00 00 01 40 is 320. The bytes are widened to unsigned
    // before shifting, as a byte of 128 or more shifted by 24 would not fit a signed int.
    auto be32 = [&](size_t at) {
      return static_cast<uint32_t>(png[at]) << 24 | static_cast<uint32_t>(png[at + 1]) << 16 |
             static_cast<uint32_t>(png[at + 2]) << 8 | png[at + 3];
    };
    const uint32_t width = be32(16), height = be32(20);
    const uint8_t depth = png[24], colourType = png[25];
    if (depth != 8 || (colourType != 2 && colourType != 3 && colourType != 6)) {
      diagnostics->Error(where,
                         "pack \"%s\" entry %zu: PNG of bit depth %u and colour type %u; the game reads 8-bit "
                         "RGB, palette or RGBA",
                         label.c_str(), e, depth, colourType);
    }
    // Only the background has a fixed size; the other images may have any.
    if (e == 0 && (width != 320 || height != 320)) {
      diagnostics->Error(where, "pack \"%s\" entry 0: the background is %ux%u, not the screen's 320x320",
                         label.c_str(), width, height);
    }
  }
}

// The cinematic ids a level's spawn records name: a zone's script command
// that plays or starts one (opcodes 100, 107 and 109), keeps one with its
// checkpoint (136) or gives an item with one (133), and a pickup's. Each
// (record id, cinematic) pair.
std::vector<std::pair<int32_t, int32_t>> NamedCinematics(const std::vector<uint8_t>& spawns) {
  constexpr int32_t kZone = 4, kPickup = 12;
  // Values are read as unsigned, so a record's count cannot be negative and every pass of the loop
  // moves forward by at least 10 bytes.
  auto u16 = [&](size_t at) { return static_cast<int32_t>(spawns[at] | spawns[at + 1] << 8); };
  std::vector<std::pair<int32_t, int32_t>> named;
  for (size_t at = 0; at + 10 <= spawns.size();) {
    const int32_t type = u16(at), id = u16(at + 2), count = u16(at + 8);
    // A record is five 16-bit header fields followed by `count` values, so a count of 10 makes 2 *
    // (5 + 10) = 30 bytes.
    const size_t end = at + 2 * (5 + static_cast<size_t>(count));
    // A record that runs past the end stops the scan without a message; CheckLevelPack makes the
    // same walk and reports it.
    if (end > spawns.size()) break;
    auto value = [&](int32_t i) { return u16(at + 10 + 2 * static_cast<size_t>(i)); };
    // The count test must come first, since values up to number 9 are read below.
    if (type == kZone && count >= 10 && value(5) == 0) {
      const int32_t opcode = value(6), p1 = value(7), p2 = value(8), p3 = value(9);
      // The place of the cinematic depends on the opcode: a zone with id 12, opcode 133 and p3 of
      // 4 gives the pair (12, 4), whereas the other opcodes take it from p2.
      if ((opcode == 100 || opcode == 107 || opcode == 109) && p1 <= 2) named.emplace_back(id, p2);
      if (opcode == 136 && p2 > 0) named.emplace_back(id, p2);
      if (opcode == 133 && p3 != 0) named.emplace_back(id, p3);
    }
    if (type == kPickup && count >= 6 && value(5) != 0) named.emplace_back(id, value(5));
    at = end;
  }
  return named;
}

// A level pack as the staged level load reads it: the layer size (width and
// height in tiles, 16-bit little-endian) and a map of exactly that many tile
// bytes, the tile attributes, spawn records that run to the end of their
// entry and hold the one controlled player, and a cinematic pack.
void CheckLevelPack(const std::vector<PackEntryView>& entries, const std::string& label, const std::string& where,
                    Diagnostics* diagnostics) {
  constexpr size_t kSize = 0, kMap = 1, kAttributes = 3, kSpawns = 4, kCinematics = 5;
  // The helper below indexes entries without a test of its own, so all six must exist before it is
  // used.
  if (entries.size() <= kCinematics) {
    diagnostics->Error(where, "pack \"%s\": the level load reads entries 0 to 5", label.c_str());
    return;
  }
  // An entry's bytes after its type byte; empty for an empty entry.
  auto bytes = [&](size_t e) {
    const PackEntryView& v = entries[e];
    return v.size == 0 ? std::vector<uint8_t>{} : std::vector<uint8_t>(v.data + 1, v.data + v.size);
  };
  auto u16 = [](const std::vector<uint8_t>& b, size_t at) { return static_cast<int32_t>(b[at] | b[at + 1] << 8); };
  // Entry 2 is not in this list and may be empty. The check goes on after a fault, and the later
  // steps cope with empty entries.
  for (size_t e : {kSize, kMap, kAttributes, kSpawns, kCinematics}) {
    if (entries[e].size < 2) {
      diagnostics->Error(where, "pack \"%s\" entry %zu: the level load reads it, it is empty", label.c_str(), e);
    }
  }
  const std::vector<uint8_t> size = bytes(kSize);
  const std::vector<uint8_t> map = bytes(kMap);
  if (size.size() >= 4) {
    const int32_t w = static_cast<int16_t>(u16(size, 0)), h = static_cast<int16_t>(u16(size, 2));
    if (w < 1 || h < 1) {
      diagnostics->Error(where, "pack \"%s\" entry 0: a layer of %d x %d tiles", label.c_str(), w, h);
    } else if (map.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
      diagnostics->Error(where, "pack \"%s\" entry 1: %zu tile bytes for a layer of %d x %d", label.c_str(),
                         map.size(), w, h);
    }
  } else if (!size.empty()) {
    diagnostics->Error(where, "pack \"%s\" entry 0: the layer size needs 4 bytes, not %zu", label.c_str(), size.size());
  }
  const std::vector<uint8_t> cinematics = bytes(kCinematics);
  std::string why;
  size_t where5 = 0;
  // The emptiness test comes first so that the pack check gets at least one byte. The ids are read
  // only if the pack passed.
  const bool cinematicsRead =
      !cinematics.empty() && CheckCinematicPack(cinematics.data(), cinematics.size(), &why, &where5);
  if (!cinematics.empty() && !cinematicsRead) {
    diagnostics->Error(where, "pack \"%s\" entry 5: %s at byte %zu", label.c_str(), why.c_str(), where5);
  }
  const std::vector<uint8_t> spawns = bytes(kSpawns);
  if (cinematicsRead) {
    std::set<int32_t> ids;
    // The pack begins with a count byte and then has 3 bytes per cinematic, the id in the first
    // two. The ids thus lie at bytes 1, 4, 7 and so on.
    for (size_t i = 0; i < cinematics[0]; ++i) ids.insert(u16(cinematics, 1 + 3 * i));
    for (const auto& [record, cinematic] : NamedCinematics(spawns)) {
      if (!ids.count(cinematic)) {
        diagnostics->Error(where, "pack \"%s\" entry 4: record %d names cinematic %d, which entry 5 lacks",
                           label.c_str(), record, cinematic);
      }
    }
  }
  int32_t players = 0;
  size_t at = 0;
  while (at + 10 <= spawns.size()) {
    const int32_t type = u16(spawns, at), count = u16(spawns, at + 8);
    const size_t end = at + 2 * (5 + static_cast<size_t>(count));
    if (end > spawns.size()) break;
    // The first value after the header decides by its last decimal digit: 0, 10 or 20 counts as a
    // controlled player, 21 does not.
    if (type == 5 && count >= 8 && u16(spawns, at + 10) % 10 == 0) ++players;
    at = end;
  }
  // The walk also stops short when fewer than 10 bytes are left, too few for a header. Players are
  // judged only after a complete walk, as a broken record would make their number meaningless, and
  // an empty entry has been reported above.
  if (at != spawns.size()) {
    diagnostics->Error(where, "pack \"%s\" entry 4: the spawn record at byte %zu runs past the entry's end",
                       label.c_str(), at);
  } else if (players != 1 && !spawns.empty()) {
    diagnostics->Error(where,
                       "pack \"%s\" entry 4: %d controlled players (type 5 with e0 ending in 0); a level holds one",
                       label.c_str(), players);
  }
}

// The module mappings the level load applies to the player's sprite set:
// entries 0 to 7, each a run of 4-byte (module, replacement) pairs.
void CheckMappingPack(const std::vector<PackEntryView>& entries, const std::string& label, const std::string& where,
                      Diagnostics* diagnostics) {
  constexpr size_t kApplied = 8;
  if (entries.size() < kApplied) {
    diagnostics->Error(where, "pack \"%s\": the level load applies entries 0 to %zu", label.c_str(), kApplied - 1);
  }
  // Both limits are needed: a short pack still has its existing entries checked, and entries from
  // number 8 on are ignored.
  for (size_t e = 0; e < entries.size() && e < kApplied; ++e) {
    // An entry of 9 bytes is a type byte and two pairs. One of a single byte passes with no pairs,
    // and only zero bytes is a fault, since even the type byte is missing then.
    if (entries[e].size == 0) {
      diagnostics->Error(where, "pack \"%s\" entry %zu: empty; a mapping without pairs is a type byte alone",
                         label.c_str(), e);
    } else if ((entries[e].size - 1) % 4 != 0) {
      diagnostics->Error(where, "pack \"%s\" entry %zu: %zu bytes are not whole 4-byte pairs", label.c_str(), e,
                         entries[e].size - 1);
    }
  }
}

}  // namespace

// Splits a full turn into 256 steps and scales the result by 256: steps 0, 64 and 128 give 256, 0
// and -256, and step 32 gives 181.02, rounded to 181. CheckTrigPack compares for equality, so a
// change in the rounding would change which tables pass.
int32_t ExactCosine(int32_t i) {
  return static_cast<int32_t>(std::round(256.0 * std::cos(2.0 * M_PI * i / 256.0)));
}

void CheckGamePacks(const ArchiveIndex& index, const uint8_t* archive,
                    const std::vector<std::u16string>* constants, const std::string& where,
                    Diagnostics* diagnostics, std::vector<bool>* claimed) {
  // Without the full set of constants the pack names are unknown, so nothing is checked and
  // nothing is reported here. The lookups below rely on this test for their range.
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
  // Every text is checked against the fonts' map once it is known.
  std::vector<bool> held;
  if (ReadGamePack(index, archive, fonts, separator, true, where, diagnostics, claimed, &entries)) {
    CheckFontPack(entries, EscapeUnits(fonts), where, diagnostics, &held);
  }
  entries.clear();
  std::u16string images = constant(kStr_ImagePackName);
  if (ReadGamePack(index, archive, images, separator, false, where, diagnostics, claimed, &entries)) {
    CheckImagePack(entries, EscapeUnits(images), where, diagnostics);
  }
  // These packs are optional at this point: a missing one gives no message. The loop variable is
  // the constant's index, which serves both to look up the name and to pick the rows of
  // kNamedSprites.
  for (int32_t name : {kStr_UiPackName, kStr_TileSetPackName, kStr_CharacterPackName, kStr_LevelSpritePackName}) {
    entries.clear();
    if (ReadGamePack(index, archive, constant(name), separator, false, where, diagnostics, claimed, &entries)) {
      CheckSpritePack(entries, EscapeUnits(constant(name)), where, diagnostics);
      CheckNamedSprites(name, entries, EscapeUnits(constant(name)), where, diagnostics);
    }
  }
  entries.clear();
  // Only the first mapping pack is ever opened.
  std::u16string mappings = constant(kStr_ModuleMapPack0);
  if (ReadGamePack(index, archive, mappings, separator, true, where, diagnostics, claimed, &entries)) {
    CheckMappingPack(entries, EscapeUnits(mappings), where, diagnostics);
  }
  // Counts through the constants, so the nine level pack names must keep consecutive indices in
  // the string table.
  for (int32_t level = kStr_LevelPack0; level <= kStr_LevelPack8; ++level) {
    entries.clear();
    if (ReadGamePack(index, archive, constant(level), separator, true, where, diagnostics, claimed, &entries)) {
      CheckLevelPack(entries, EscapeUnits(constant(level)), where, diagnostics);
    }
  }
  std::u16string sounds = constant(kStr_SoundPackName);
  entries.clear();
  if (ReadGamePack(index, archive, sounds, separator, true, where, diagnostics, claimed, &entries)) {
    CheckSoundPack(entries, EscapeUnits(sounds), where, diagnostics);
  }
  for (int32_t i = 0; i < CvLib::kLanguageCount; ++i) {
    // The name is the common prefix followed by the language code; the codes must follow one
    // another in the constants in language order.
    std::u16string name = constant(kStr_TextPackPrefix) + constant(kStr_LanguageCode0 + i);
    entries.clear();
    // The game starts in language 0; the others are there when translated.
    if (ReadGamePack(index, archive, name, separator, i == 0, where, diagnostics, claimed,
                     &entries)) {
      // An empty `held` means that the font pack gave no usable map. Passing null then leaves out
      // the character test, which would otherwise index an empty list.
      CheckTextPack(entries, held.empty() ? nullptr : &held, EscapeUnits(name), where, diagnostics);
    }
  }

  // The levels' tile maps, against what the tile sets can draw.
  entries.clear();
  // Stays empty if the tile-set pack is missing or faulty. The limit is then 0, and a map is
  // faulted at its first cell that is not empty.
  std::vector<int32_t> tileCounts;
  if (ReadGamePack(index, archive, constant(kStr_TileSetPackName), separator, false, where, diagnostics, claimed,
                   &entries)) {
    tileCounts = TileSetTileCounts(entries);
  }
  for (int32_t level = kStr_LevelPack0; level <= kStr_LevelPack8; ++level) {
    entries.clear();
    // The level packs are read a second time, now as not required, because the loop above has
    // already reported the missing ones.
    if (ReadGamePack(index, archive, constant(level), separator, false, where, diagnostics, claimed, &entries)) {
      CheckLevelTileMap(entries, tileCounts, EscapeUnits(constant(level)), where, diagnostics);
    }
  }
}
