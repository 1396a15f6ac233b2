#pragma once
// Spawn records of a level (`spawns LEVEL FILE` in packs.txt): the level's
// entities, one record a line in the description FILE, written as the
// level builder reads them: every value an unsigned 16-bit little-endian
// number, the records back to back.
//
//   TYPE  ID  X  Y  [VALUE ...]
//
// TYPE is the name of an entity type (SpawnTypeNames); ID, X and Y (pixels)
// and the values are 0..65535. The validator refuses unknown types, records
// too short or too long for their type, sprite numbers outside the level
// sprite table, a level without exactly one controlled player, ids used
// twice, and a level that lacks the ids the game gives a meaning to.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive_builder/diagnostics.h"
#include "tools/archive_builder/pack_entry_kinds.h"

struct SpawnRecord {
  int32_t type = 0;
  std::vector<int32_t> values;  // id, x, y, then the type's values
  std::string where;
};

// The description's records, each checked on its own; false (reported) on
// the first malformed line.
bool ParseSpawnRecords(std::string_view text, const std::string& fileName, std::vector<SpawnRecord>* records,
                       Diagnostics* diagnostics);
// The checks across a level's records; false when any failed (all reported).
bool CheckLevelSpawns(const std::vector<SpawnRecord>& records, int32_t level, const std::string& fileName,
                      Diagnostics* diagnostics);
// The entry bytes.
std::vector<uint8_t> EncodeSpawnRecords(const std::vector<SpawnRecord>& records);

bool WriteSpawnsPackEntry(const PackEntryContext& context, PackEntryData* data);
