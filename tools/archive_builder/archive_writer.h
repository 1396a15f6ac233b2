#pragma once
// Lays out data.bar: the index (big-endian s16 count; per entry the u16-counted
// modified-UTF-8 name, s32 offset, s32 size), then each entry's data in index
// order.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/archive_builder/diagnostics.h"

struct ArchiveInput {
  std::u16string name;
  std::vector<uint8_t> data;
  std::string where;  // the manifest line, for messages
};

// Refuses names the lookup could not find or would confuse (see
// ArchiveNameProblem), two names equal ignoring ASCII case (the first would
// hide the second), more than 32767 entries and archives past 2 GiB.
bool WriteArchive(const std::vector<ArchiveInput>& entries, std::vector<uint8_t>* archive,
                  Diagnostics* diagnostics);
