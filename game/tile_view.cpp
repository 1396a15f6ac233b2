#include "game/tile_view.h"

// The tile layers are not part of the game yet: the view stays where the
// play state put it.
void CopyViewFromTileMap(int32_t* x, int32_t* y) {
  (void)x;
  (void)y;
}
