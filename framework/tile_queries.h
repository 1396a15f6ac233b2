#pragma once
// The tile queries world code asks of the level: the line-of-sight walk over
// 16-pixel tiles and the tile under a pixel. The meaning of a tile's flags is
// the game's (its tile flag test), so the test comes in as a function:
// cGame's traceLine is TraceTileLine with its testTileFlags, isLineClear the
// same without a hit array, isTileWalkable not testTileFlags (tx, ty, 8).

#include <cstdint>

class IntArray;

// 1 when tile (tx, ty) has a flag of mask.
using TileFlagTest = int32_t (*)(int32_t tx, int32_t ty, int32_t mask);

constexpr int32_t kQueryTileSize = 16;

// Walks from (x0, y0) to (x1, y1) in steps of at most one tile, testing the
// tile of each step's point (not the start's own). True when none has a flag
// of mask; otherwise false with the blocking point in hit (when given, an
// int[2] that starts as {x0, y0}).
bool TraceTileLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mask, IntArray* hit, TileFlagTest test);

// test of the tile holding pixel (x, y), the divisions truncating toward 0.
int32_t TestTileAtPixel(int32_t x, int32_t y, int32_t mask, TileFlagTest test);
