#pragma once
// The camera's view origin as tile layer 1 keeps it: x as stored, y as
// stored or, for a layer that measures y from the bottom, turned to a
// distance from the top.

#include <cstdint>

// Leaves *x and *y as they are while no tile layer is loaded.
void CopyViewFromTileMap(int32_t* x, int32_t* y);
