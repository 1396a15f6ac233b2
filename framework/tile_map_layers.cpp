// The tile map's state: the view, the layers' set-up with their back
// buffers, the view origin with its clamping, and the tile look-up.
//
// A layer's data come from the level's files, so set-up checks them once:
// a size that is not two non-negative 16-bit numbers gives an empty layer,
// and a map or attribute table shorter than the layer, or tile numbers the
// tile set does not hold, are logged; drawing then skips what is missing.

#include <algorithm>

#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "framework/tile_map_layers.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;
using P = CvLibPlayer;

namespace tile_map {

// tileMapReady is raised only once the view and every per-layer array exist, so a non-null result
// lets callers use those arrays and divide by the tile size.
CvLibPlayer_Statics* ReadyStatics() {
  CvLibPlayer_Statics* s = BoundStatics<CvLibPlayer_Statics>::Peek();
  return s && s->tileMapReady ? s : nullptr;
}

IntArray* LayerTable(const CvLibPlayer_Statics* s, int32_t layer, const char* who) {
  if (!s->tileLayers || layer < 0 || layer >= s->tileLayers->ElementCount()) {
    LogError("%s: no layer %d", who, layer);
    return nullptr;
  }
  // A table shorter than kTileLayerLength counts as none, so callers can index the layer's fields
  // without a length check of their own.
  IntArray* t = static_cast<IntArray*>(s->tileLayers->Elements()[layer]);
  return t && t->ElementCount() >= P::kTileLayerLength ? t : nullptr;
}

Object* HolderElement(const ObjectArray* holders, int32_t layer, int32_t i) {
  if (!holders || layer < 0 || layer >= holders->ElementCount()) return nullptr;
  const ObjectArray* holder = static_cast<const ObjectArray*>(holders->Elements()[layer]);
  return holder && i >= 0 && i < holder->ElementCount() ? holder->Elements()[i] : nullptr;
}

// Only the upper bound is checked, so i must not be negative.
int32_t View(const CvLibPlayer_Statics* s, int32_t i) {
  return s->tileMapView && i < s->tileMapView->ElementCount() ? s->tileMapView->Elements()[i] : 0;
}

}  // namespace tile_map

using namespace tile_map;

namespace {

constexpr int32_t kSizeBytes = 4;

// Rounds up for v >= 0 and d > 0: 287 pixels of 16-pixel tiles give (287 + 15) / 16 = 18.
int32_t CeilDiv(int32_t v, int32_t d) { return (v + d - 1) / d; }

void SetHolderElement(ObjectArray* holders, int32_t layer, int32_t i, Object* value) {
  if (!holders || layer < 0 || layer >= holders->ElementCount()) return;
  ObjectArray* holder = static_cast<ObjectArray*>(holders->Elements()[layer]);
  if (holder) holder->Set(i, value);
}

// Width and height in tiles, s16 LE each; false for a size that is not two
// non-negative numbers.
bool ReadLayerSize(const ByteArray* size, int32_t* w, int32_t* h) {
  if (!size || size->ElementCount() < kSizeBytes) return false;
  const uint8_t* b = size->Bytes();
  *w = static_cast<int16_t>(b[0] | b[1] << 8);
  *h = static_cast<int16_t>(b[2] | b[3] << 8);
  // The casts to int16_t make the bytes FF FF read as -1, which is refused here. By then w and h
  // have been written, so the caller must reset them when this returns false.
  return *w >= 0 && *h >= 0;
}

// The highest tile number the tile set can draw (frames, or modules for a
// set without frames).
int32_t TileCount(ASprite* tileset) {
  if (!tileset) return 0;
  // This has to be the same choice as in drawLayerTiles, or the log would disagree with what is
  // drawn. The result is a count: valid tile numbers run from 0 to one less.
  const int32_t frames = tileset->getFrameCount();
  return frames > 0 ? frames : tileset->moduleCount;
}

// Logs, once per layer, what drawing will have to skip.
void ReportLayerData(int32_t layer, int32_t w, int32_t h, const ByteArray* map, const ByteArray* attributes,
                     ASprite* tileset) {
  // ReadLayerSize limits each side to 32767, so the product still fits in 32 bits.
  const int32_t cells = w * h;
  const int32_t mapCells = map ? map->ElementCount() : 0;
  if (mapCells < cells) {
    LogError("CvLibPlayer::initLayer: layer %d: the map holds %d of its %d tiles", layer, mapCells, cells);
  }
  if (attributes && attributes->ElementCount() < cells) {
    LogError("CvLibPlayer::initLayer: layer %d: the attributes hold %d of its %d tiles", layer,
             attributes->ElementCount(), cells);
  }
  const int32_t count = TileCount(tileset);
  // A null map has mapCells 0, so the loop below does not run and never touches it.
  const int32_t n = std::min(cells, mapCells);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t tile = map->Bytes()[i];
    if (tile != P::kEmptyTile && tile >= count) {
      LogError("CvLibPlayer::initLayer: layer %d: tile %d at %d is not in the tile set (%d tiles)", layer, tile, i,
               count);
      return;
    }
  }
}

// A back buffer of w x h with its Graphics into the layer's holders, unless
// it already has one of exactly that size.
bool MakeOwnBuffer(CvLibPlayer_Statics* s, int32_t layer, int32_t w, int32_t h) {
  Image* old = static_cast<Image*>(HolderElement(s->layerImages, layer, 0));
  // Initialising a layer again at the same size keeps its image and Graphics. The old pixels
  // remain in it, which is harmless because initLayer marks the buffer as holding nothing.
  if (old && old->getWidth() == w && old->getHeight() == h && HolderElement(s->layerGraphics, layer, 0)) return true;
  LocalRoots<2> roots;
  Image* image = Image::createImage_size(w, h);
  roots[0] = image;
  Graphics* g = image ? image->getGraphics() : nullptr;
  roots[1] = g;
  // Both objects must exist before either is stored, so a failure leaves the layer's earlier image
  // and Graphics as a matching pair.
  if (!g) return false;
  SetHolderElement(s->layerImages, layer, 0, image);
  SetHolderElement(s->layerGraphics, layer, 0, g);
  return true;
}

// The layer shows bufferLayer's back buffer; false when that one has none.
bool ShareBuffer(CvLibPlayer_Statics* s, int32_t layer, int32_t bufferLayer) {
  // Image and Graphics are taken from bufferLayer as they are now, so that layer has to be
  // initialised with its buffer first. Both layers then draw into the same pixels.
  Object* image = HolderElement(s->layerImages, bufferLayer, 0);
  Object* g = HolderElement(s->layerGraphics, bufferLayer, 0);
  if (!image || !g) return false;
  SetHolderElement(s->layerImages, layer, 0, image);
  SetHolderElement(s->layerGraphics, layer, 0, g);
  return true;
}

}  // namespace

void CvLibPlayer::initTileMap(int32_t viewW, int32_t viewH, int32_t tileW, int32_t tileH) {
  CvLibPlayer_Statics* s = CvLibPlayerStatics("CvLibPlayer::initTileMap");
  if (!s) return;
  if (tileW <= 0 || tileH <= 0 || viewW <= 0 || viewH <= 0) {
    LogError("CvLibPlayer::initTileMap: view %d x %d with tiles %d x %d", viewW, viewH, tileW, tileH);
    // Clearing the flag turns drawing and the other calls that go through ReadyStatics into
    // no-ops, even if an earlier set-up succeeded.
    s->tileMapReady = 0;
    return;
  }
  const int32_t layers = std::max(s->LAYER_COUNT, 0);
  // The flag stays down while the arrays are replaced, so running out of memory halfway leaves the
  // map unready instead of half built. A second call drops all layers of the first.
  s->tileMapReady = 0;
  s->tileMapView = NewIntArray(kTileMapViewLength);
  if (s->tileMapView) FillIntArray(s->tileMapView, {viewW, viewH, tileW, 0, 0, tileH, 0, 0});
  s->tileLayers = NewObjectArray(k_IntArray, layers);
  s->layerMaps = NewObjectArray(k_ObjectArray, layers);
  s->layerImages = NewObjectArray(k_ObjectArray, layers);
  s->layerGraphics = NewObjectArray(k_ObjectArray, layers);
  s->layerTilesets = NewObjectArray(k_ASprite, layers);
  // Drawing divides by the tile size: without the view there is no map.
  if (!s->tileMapView || !s->tileLayers || !s->layerMaps || !s->layerImages || !s->layerGraphics ||
      !s->layerTilesets) {
    LogError("CvLibPlayer::initTileMap: no room for the tile map");
    return;
  }
  // This must come before the loop: allocLayer asks ReadyStatics and would return at once with the
  // flag still 0.
  s->tileMapReady = 1;
  for (int32_t layer = 0; layer < layers; ++layer) allocLayer(layer, true);
}

// Gives the layer a new table, an empty map pair and no tile set. Without withBuffer the image and
// Graphics holders are left alone, which is how a buffer survives a new initLayer.
void CvLibPlayer::allocLayer(int32_t layer, bool withBuffer) {
  CvLibPlayer_Statics* s = ReadyStatics();
  if (!s || !s->tileLayers || layer < 0 || layer >= s->tileLayers->ElementCount()) return;
  s->tileLayers->Set(layer, NewIntArray(kTileLayerLength));
  if (withBuffer) {
    if (s->layerImages) s->layerImages->Set(layer, NewObjectArray(k_javax_microedition_lcdui_Image, 1));
    if (s->layerGraphics) s->layerGraphics->Set(layer, NewObjectArray(k_javax_microedition_lcdui_Graphics, 1));
  }
  if (s->layerMaps) s->layerMaps->Set(layer, NewObjectArray(k_ByteArray, 2));
  if (s->layerTilesets) s->layerTilesets->Set(layer, nullptr);
}

void CvLibPlayer::loadLayer(int32_t layer, ByteArray* size, ByteArray* map, ByteArray* attributes, ASprite* tileset,
                            bool ownBuffer, int32_t anchor, int32_t wrapX, int32_t wrapY) {
  // A layer that names itself as bufferLayer gets a buffer of its own; -1 means it is drawn
  // straight to the screen.
  initLayer(layer, size, map, attributes, tileset, ownBuffer ? layer : -1, anchor, wrapX, wrapY);
}

void CvLibPlayer::initLayer(int32_t layer, ByteArray* size, ByteArray* map, ByteArray* attributes,
                            ASprite* tileset, int32_t bufferLayer, int32_t anchor, int32_t wrapX, int32_t wrapY) {
  CvLibPlayer_Statics* s = ReadyStatics();
  if (!s) return;
  // The set-up below allocates, so the arguments are rooted before the first allocation and not
  // merely before they are stored.
  LocalRoots<4> roots;
  roots[0] = size;
  roots[1] = map;
  roots[2] = attributes;
  roots[3] = tileset;
  allocLayer(layer, false);
  // allocLayer ignores a bad layer number silently; this look-up is what logs it.
  IntArray* t = LayerTable(s, layer, "CvLibPlayer::initLayer");
  ObjectArray* pair = static_cast<ObjectArray*>(s->layerMaps ? s->layerMaps->Get(layer) : nullptr);
  if (!t || !pair) return;
  int32_t w = 0, h = 0;
  if (!ReadLayerSize(size, &w, &h)) {
    LogError("CvLibPlayer::initLayer: layer %d: the size is not two 16-bit tile counts; the layer stays empty", layer);
    w = h = 0;
  }
  pair->Set(kMapTiles, map);
  pair->Set(kMapAttributes, attributes);
  s->layerTilesets->Set(layer, tileset);
  const int32_t tileW = View(s, kViewTileWidth), tileH = View(s, kViewTileHeight);
  int32_t* L = t->Elements();
  L[kLayerWidthTiles] = w;
  L[kLayerHeightTiles] = h;
  L[kLayerWidthPx] = w * tileW;
  L[kLayerHeightPx] = h * tileH;
  ReportLayerData(layer, w, h, map, attributes, tileset);

  int32_t flags = 0;
  if (bufferLayer >= 0) {
    // One tile more than the view needs, so a view that starts inside a tile is still covered: 320
    // pixels of 16-pixel tiles give (20 + 1) * 16 = 336. The size depends on the view alone, so
    // layers sharing a buffer agree on it.
    const int32_t bufferW = (CeilDiv(View(s, kViewWidth), tileW) + 1) * tileW;
    const int32_t bufferH = (CeilDiv(View(s, kViewHeight), tileH) + 1) * tileH;
    const bool ok = bufferLayer == layer ? MakeOwnBuffer(s, layer, bufferW, bufferH)
                                         : ShareBuffer(s, layer, bufferLayer);
    if (ok) {
      L = t->Elements();  // the buffer's allocations may have moved the table
      L[kLayerBufferWidth] = bufferW;
      L[kLayerBufferHeight] = bufferH;
      // Set only when a buffer was obtained. Without this flag DrawOneLayer takes the direct path,
      // so a failed allocation costs speed but not the layer.
      flags |= kLayerBuffered;
    } else {
      LogError("CvLibPlayer::initLayer: layer %d: no back buffer from layer %d; drawn directly", layer, bufferLayer);
    }
  }
  L = t->Elements();
  // NewRange reads -1, -1 as nothing held, so the first draw fills the whole ring. A reused or
  // shared image needs this too, since it may still show other tiles.
  L[kLayerHeldFirstColumn] = L[kLayerHeldFirstRow] = L[kLayerHeldLastColumn] = L[kLayerHeldLastRow] = -1;
  // DrawOneLayer skips the layer unless both of these are 1.
  L[kLayerVisibleA] = L[kLayerVisibleB] = 1;
  L[kLayerOriginX] = L[kLayerOriginY] = 0;
  if (wrapX == 1) flags |= kLayerWrapX;
  if (wrapY == 1) flags |= kLayerWrapY;
  if (anchor == kAnchorBottom) flags |= kLayerFromBottom;
  L[kLayerFlags] = flags;
}

// With several bits in mask, one of them being set is enough. A missing layer reads as false.
bool CvLibPlayer::isLayerFlagSet(int32_t layer, int32_t mask) {
  CvLibPlayer_Statics* s = BoundStatics<CvLibPlayer_Statics>::Peek();
  IntArray* t = s ? LayerTable(s, layer, "CvLibPlayer::isLayerFlagSet") : nullptr;
  return t && (t->Elements()[kLayerFlags] & mask) != 0;
}

// Changes the bits and nothing else: after a wrap flag is cleared, the origin is not clamped until
// the next setLayerPosition.
void CvLibPlayer::setLayerFlag(int32_t layer, int32_t mask, bool on) {
  CvLibPlayer_Statics* s = BoundStatics<CvLibPlayer_Statics>::Peek();
  IntArray* t = s ? LayerTable(s, layer, "CvLibPlayer::setLayerFlag") : nullptr;
  if (!t) return;
  int32_t& f = t->Elements()[kLayerFlags];
  f = on ? (f | mask) : (f & ~mask);
}

int32_t CvLibPlayer::toLayerY(int32_t layer, int32_t y) {
  CvLibPlayer_Statics* s = ReadyStatics();
  IntArray* t = s ? LayerTable(s, layer, "CvLibPlayer::toLayerY") : nullptr;
  if (!t || !(t->Elements()[kLayerFlags] & kLayerFromBottom)) return y;
  // The mapping is its own inverse. With a layer 640 pixels high and a view of 287, y = 0 gives
  // 353 and 353 gives 0 again.
  return t->Elements()[kLayerHeightPx] - View(s, kViewHeight) - y;
}

// Returns the position after clamping, in the caller's direction. For a bottom-anchored layer of
// 640 pixels and a view of 287, setting 400 gives origin -47, clamped to 0, and this returns 353.
int32_t CvLibPlayer::getLayerY(int32_t layer) {
  CvLibPlayer_Statics* s = ReadyStatics();
  IntArray* t = s ? LayerTable(s, layer, "CvLibPlayer::getLayerY") : nullptr;
  if (!t) return 0;
  const int32_t* L = t->Elements();
  if (L[kLayerFlags] & kLayerFromBottom) return L[kLayerHeightPx] - L[kLayerOriginY] - View(s, kViewHeight);
  return L[kLayerOriginY];
}

void CvLibPlayer::setLayerPosition(int32_t layer, int32_t x, int32_t y) {
  CvLibPlayer_Statics* s = ReadyStatics();
  IntArray* t = s ? LayerTable(s, layer, "CvLibPlayer::setLayerPosition") : nullptr;
  if (!t) return;
  const int32_t ly = toLayerY(layer, y);
  int32_t* L = t->Elements();
  L[kLayerOriginX] = x;
  L[kLayerOriginY] = ly;
  struct Axis {
    int32_t origin, wrap, sizePx, view;
  };
  // origin, wrap and sizePx hold table indices and a flag mask, not values, so the loop can write
  // the clamped origin back through L.
  const Axis axes[] = {{kLayerOriginX, kLayerWrapX, kLayerWidthPx, View(s, kViewWidth)},
                       {kLayerOriginY, kLayerWrapY, kLayerHeightPx, View(s, kViewHeight)}};
  for (const Axis& a : axes) {
    // A wrapping axis keeps any origin, negative ones included; drawing brings it into the map.
    if (L[kLayerFlags] & a.wrap) continue;
    if (L[a.origin] < 0) {
      L[a.origin] = 0;
    } else if (L[a.origin] > L[a.sizePx] - a.view) {
      // The last origin that keeps the view inside the layer: 640 pixels with a view of 320 stop
      // at 320.
      L[a.origin] = L[a.sizePx] - a.view;
    }
  }
}

int32_t CvLibPlayer::getTile(int32_t layer, int32_t tx, int32_t ty) {
  CvLibPlayer_Statics* s = ReadyStatics();
  IntArray* t = s ? LayerTable(s, layer, "CvLibPlayer::getTile") : nullptr;
  if (!t) return kEmptyTile;
  if (t->Elements()[kLayerFlags] & kLayerFromBottom) ty = toLayerY(layer, ty);
  const int32_t w = t->Elements()[kLayerWidthTiles], h = t->Elements()[kLayerHeightTiles];
  const ByteArray* map = static_cast<const ByteArray*>(HolderElement(s->layerMaps, layer, kMapTiles));
  // Outside the map (or its data) there is no tile.
  if (!map || tx < 0 || tx >= w || ty < 0 || ty >= h || w * ty + tx >= map->ElementCount()) return kEmptyTile;
  return map->Bytes()[w * ty + tx];
}
