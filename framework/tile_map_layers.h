#pragma once
// What the tile map's set-up and drawing files share: the checked look-ups of
// the statics' per-layer tables.

#include <cstdint>

#include "framework/cvlib_player.h"

namespace tile_map {

// The statics when the tile map is set up; null otherwise (quietly).
CvLibPlayer_Statics* ReadyStatics();
// The layer's TileLayer int[15]; null (logged with `who`) for a layer
// outside the map or one without its table.
IntArray* LayerTable(const CvLibPlayer_Statics* s, int32_t layer, const char* who);
// Element i of the Object[] holder `holders`[layer], or null.
Object* HolderElement(const ObjectArray* holders, int32_t layer, int32_t i);
// tileMapView element i, 0 without a view.
int32_t View(const CvLibPlayer_Statics* s, int32_t i);

}  // namespace tile_map
