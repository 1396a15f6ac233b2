/*
 * Turns a level's text description into the bytes of its pack entry. WriteSpawnsPackEntry reads
 * the file, has each line parsed into a SpawnRecord, checks the records against each other and
 * then encodes them. That order matters: the later steps index into a record's values without
 * looking at their count, relying on ParseLine having enforced the minimum for the type. Faults go
 * to the shared Diagnostics, and the entry's data is filled in after the checks have passed.
 */
#include "tools/archive_builder/formats/spawn_records.h"

#include <map>
#include <set>

#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/source_words.h"

namespace {

// The counts and spriteValue leave out the id, x and y that open each record, so spriteValue 0 is
// values[3].
struct SpawnType {
  const char* name;
  int32_t code;
  int32_t fewest;  // values after the header
  int32_t most;    // -1: no limit
  int32_t spriteValue;  // the value that names a level sprite, -1 none
};

// The types a level may hold and what the game's reader needs of each.
constexpr SpawnType kSpawnTypes[] = {
    {"indicator", 0, 0, -1, -1},    {"prop", 1, 9, -1, 0},        {"animprop", 2, 5, -1, 0},
    {"zone", 4, 1, 15, -1},         {"player", 5, 8, -1, -1},     {"soldier", 6, 16, -1, -1},
    {"mount", 7, 8, -1, -1},        {"target", 9, 2, -1, -1},     {"waypoint", 10, 12, -1, -1},
    {"gunner", 11, 16, -1, -1},     {"pickup", 12, 6, -1, -1},    {"mine", 13, 7, -1, -1},
    {"scenery", 16, 3, -1, -1},
};

constexpr int32_t kLevelSpriteCount = 30;
// The largest number that the two bytes written per value can hold.
constexpr int32_t kMaxValue = 0xFFFF;
// Must stay equal to the code in the "player" row above.
constexpr int32_t kPlayerType = 5;

// The ids the game's code gives a meaning to, by level.
const std::map<int32_t, std::vector<int32_t>>& HardWiredIds() {
  static const std::map<int32_t, std::vector<int32_t>> ids = {
      {0, {18, 94, 96}},  // the patrol that ignores noise; the two who keep their pose in dialogue
      {2, {366, 367}},    // the two whose sight is halved
  };
  return ids;
}

const SpawnType* FindType(std::string_view name) {
  for (const SpawnType& t : kSpawnTypes) {
    if (name == t.name) return &t;
  }
  return nullptr;
}

// On failure the record may be partly filled, so the caller has to drop it.
bool ParseLine(std::string_view line, const std::string& where, SpawnRecord* record, Diagnostics* diagnostics) {
  std::string_view rest = line;
  const std::string_view name = NextWord(&rest);
  const SpawnType* type = FindType(name);
  if (!type) {
    diagnostics->Error(where, "unknown entity type %.*s", static_cast<int>(name.size()), name.data());
    return false;
  }
  record->type = type->code;
  record->where = where;
  for (std::string_view word = NextWord(&rest); !word.empty(); word = NextWord(&rest)) {
    int32_t value = 0;
    if (!ParseSourceNumber(word, &value) || value < 0 || value > kMaxValue) {
      diagnostics->Error(where, "%.*s is not a value 0..65535", static_cast<int>(word.size()), word.data());
      return false;
    }
    record->values.push_back(value);
  }
  // Comes before the count below, which would otherwise go negative and be reported that way.
  if (record->values.size() < 3) {
    diagnostics->Error(where, "%s needs an id, x and y", type->name);
    return false;
  }
  // A zone written with id, x, y and two more values has five in all, so n is 2 and lies within
  // its 1 to 15.
  const int32_t n = static_cast<int32_t>(record->values.size()) - 3;
  if (n < type->fewest || (type->most >= 0 && n > type->most)) {
    diagnostics->Error(where, "%s holds %d values, needs %d%s", type->name, n, type->fewest,
                       type->most >= 0 ? (" to " + std::to_string(type->most)).c_str() : " or more");
    return false;
  }
  // The index is in range because the types that name a sprite need at least 5 values. Sprite 29
  // passes, 30 is refused.
  if (type->spriteValue >= 0 && record->values[3 + type->spriteValue] >= kLevelSpriteCount) {
    diagnostics->Error(where, "%s names level sprite %d; the table has %d", type->name,
                       record->values[3 + type->spriteValue], kLevelSpriteCount);
    return false;
  }
  return true;
}

}  // namespace

// Stops at the first bad line; records parsed before it stay in the vector. Blank and comment
// lines still count, so reported numbers match the file.
bool ParseSpawnRecords(std::string_view text, const std::string& fileName, std::vector<SpawnRecord>* records,
                       Diagnostics* diagnostics) {
  int32_t lineNumber = 0;
  for (std::string_view line : SplitLines(text)) {
    ++lineNumber;
    if (IsBlankOrComment(line)) continue;
    SpawnRecord record;
    if (!ParseLine(line, Where(fileName, lineNumber), &record, diagnostics)) return false;
    records->push_back(std::move(record));
  }
  return true;
}

bool CheckLevelSpawns(const std::vector<SpawnRecord>& records, int32_t level, const std::string& fileName,
                      Diagnostics* diagnostics) {
  bool ok = true;
  int32_t players = 0;
  std::set<int32_t> ids;
  for (const SpawnRecord& r : records) {
    // values[3] exists because a player needs at least 8 values. First values 0 and 20 count as
    // controlled, 21 does not.
    if (r.type == kPlayerType && r.values[3] % 10 == 0) ++players;
    // The insert fails for a repeated id, so the report points at the later record.
    if (!ids.insert(r.values[0]).second) {
      diagnostics->Error(r.where, "id %d is used twice in the level", r.values[0]);
      ok = false;
    }
  }
  if (players != 1) {
    diagnostics->Error(fileName, "level %d holds %d controlled players (a player whose first value ends in 0); it needs one",
                       level, players);
    ok = false;
  }
  const auto wired = HardWiredIds().find(level);
  if (wired != HardWiredIds().end()) {
    for (int32_t id : wired->second) {
      if (!ids.count(id)) {
        diagnostics->Error(fileName, "level %d lacks id %d, which the game names", level, id);
        ok = false;
      }
    }
  }
  return ok;
}

// Takes parsed records, since it reads id, x and y unchecked. "target 7 300 200 1 2" becomes the
// numbers 9, 7, 300, 200, 2, 1, 2, which is 14 bytes, with 300 stored as 2C 01.
std::vector<uint8_t> EncodeSpawnRecords(const std::vector<SpawnRecord>& records) {
  std::vector<uint8_t> out;
  auto put = [&out](int32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  for (const SpawnRecord& r : records) {
    put(r.type);
    put(r.values[0]);
    put(r.values[1]);
    put(r.values[2]);
    // Records have no separator, so this count is what tells where the next one starts.
    put(static_cast<int32_t>(r.values.size()) - 3);
    for (size_t i = 3; i < r.values.size(); ++i) put(r.values[i]);
  }
  return out;
}

bool WriteSpawnsPackEntry(const PackEntryContext& context, PackEntryData* data) {
  const std::vector<std::string>& arguments = context.entry->arguments;
  int32_t level = 0;
  if (arguments.empty() || !ParseSourceNumber(arguments[0], &level) || level < 0) {
    context.diagnostics->Error(context.entry->where, "spawns takes a level number and a file");
    return false;
  }
  std::filesystem::path path;
  std::vector<uint8_t> bytes;
  if (!ReadPackEntrySource(context, 1, &path, &bytes)) return false;
  // A view into bytes, which must live until parsing is done.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string fileName = std::filesystem::relative(path, context.contentDir).string();
  std::vector<SpawnRecord> records;
  if (!ParseSpawnRecords(text, "content/" + fileName, &records, context.diagnostics)) return false;
  if (!CheckLevelSpawns(records, level, "content/" + fileName, context.diagnostics)) return false;
  data->empty = false;
  data->type = 0;
  data->payload = EncodeSpawnRecords(records);
  return true;
}
