#pragma once
// The resource packs the game opens by name (string constants), checked in a
// finished archive the way the framework reads them: every part present and
// sound, and each pack's entries what its loader expects.

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/archive_index.h"
#include "tools/archive_builder/diagnostics.h"

// `constants` null (the table could not be read): nothing is checked. The
// entries of the packs found are marked in *claimed.
void CheckGamePacks(const ArchiveIndex& index, const uint8_t* archive,
                    const std::vector<std::u16string>* constants, const std::string& where,
                    Diagnostics* diagnostics, std::vector<bool>* claimed);

// 256 cos(2 pi i / 256) rounded half away from zero: entry i of the cosine
// table, i = 0..64.
int32_t ExactCosine(int32_t i);
