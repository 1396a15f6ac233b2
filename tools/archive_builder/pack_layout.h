#pragma once
// Resource packs in the builder: entries laid out into part files in the
// game's format, and part files read back by the framework's rules (the
// header, each part's offset table, the entries' bytes), so that the
// validator refuses what the game's reader would refuse.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PackEntryData {
  bool empty = true;  // no bytes at all, not even a type byte
  uint8_t type = 0;
  std::vector<uint8_t> payload;
};

// The part files of a pack whose parts start at `partFirstEntries` ([0] = 0,
// ascending). False with the reason for more than 32767 entries, a bad split
// or a part beyond 2 GiB.
bool LayOutPack(const std::vector<PackEntryData>& entries,
                const std::vector<int32_t>& partFirstEntries,
                std::vector<std::vector<uint8_t>>* parts, std::string* problem);

struct PackHeaderView {
  int32_t entryCount = 0;
  std::vector<int16_t> partFirstEntries;
};

// One entry of a finished pack: its bytes, type byte first; size 0 for an
// empty entry.
struct PackEntryView {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// The header of part 0.
bool ReadPackHeaderBytes(const uint8_t* part0, size_t length, PackHeaderView* header,
                         std::string* problem);

// Part `part`'s entries, appended to *entries in order.
bool ReadPackPartEntries(const uint8_t* data, size_t length, int32_t part,
                         const PackHeaderView& header, std::vector<PackEntryView>* entries,
                         std::string* problem);
