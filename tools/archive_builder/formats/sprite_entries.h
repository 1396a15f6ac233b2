#pragma once
// Pack entry writers of sprites and fonts, rows of the pack entry kinds.

#include "tools/archive_builder/pack_entry_kinds.h"

// `sprite FILE`: the sprite data of the description FILE.
bool WriteSpritePackEntry(const PackEntryContext& context, PackEntryData* data);
// `charmap FILE`: the character map of the font described in FILE.
bool WriteCharMapPackEntry(const PackEntryContext& context, PackEntryData* data);
