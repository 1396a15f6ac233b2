#pragma once
// The mission script's effects: an explosion or a hit effect at a point of
// the map (opcode 135) and the ambient spawner's switch (opcode 141).
#include <cstdint>

#include "runtime/exception.h"

namespace script_effects {

// kind 0 and 4 explosions (of kinds 1 and 0), 1..3 hit effects (7, 6, 3);
// x, y in pixels. Other kinds are logged and do nothing.
MayThrow<void> SpawnEffect(int32_t kind, int32_t x, int32_t y);
// Switching on sets the interval (seconds), the largest wave and single mode
// (single = 1).
void ToggleAmbientSpawner(int32_t seconds, int32_t count, int32_t single);

}  // namespace script_effects
