// Drawing the tile map: blocks of tiles, a layer's view straight to the
// screen or through its back buffer, and the buffer's copy to the screen.
//
// The back buffer is one tile larger than the view each way and is a ring in
// both directions: tile (c, r) always lands at ((c x tileW) mod bufferW,
// (r x tileH) mod bufferH). Scrolling redraws only the columns and rows that
// came into view; showing it costs one to four image copies.

#include <algorithm>

#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "framework/tile_map_layers.h"
#include "platform/render/pixel_format.h"

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;
using P = CvLibPlayer;
using namespace tile_map;

namespace {

// The buffer's start colour, which an empty tile leaves in its cell.
constexpr int32_t kBufferBlank = 0x000000;

// floor(v / t) as the drawing rounds it: (v < 0 ? v - t : v) / t, truncating.
int32_t FloorTile(int32_t v, int32_t t) { return (v < 0 ? v - t : v) / t; }
int32_t CeilDiv(int32_t v, int32_t d) { return (v + d - 1) / d; }
// v mod m in [0, m).
int32_t Ring(int32_t v, int32_t m) {
  const int32_t r = v % m;
  return r < 0 ? r + m : r;
}

// A layer's own back buffer, drawn by no other layer, has nothing under an
// empty tile: the cell goes back to the buffer's start colour.
bool OwnsBufferAlone(const CvLibPlayer_Statics* s, int32_t layer) {
  const Object* image = HolderElement(s->layerImages, layer, 0);
  if (!image || !s->tileLayers) return false;
  for (int32_t other = 0; other < s->tileLayers->ElementCount(); ++other) {
    if (other == layer || HolderElement(s->layerImages, other, 0) != image) continue;
    const IntArray* t = static_cast<const IntArray*>(s->tileLayers->Elements()[other]);
    if (t && t->ElementCount() > P::kLayerFlags && (t->Elements()[P::kLayerFlags] & P::kLayerBuffered)) return false;
  }
  return true;
}

// One tile at (px, py): a module, or each frame module of a frame with the
// tile's painting flags, mirrored within the tile.
void PaintTile(Graphics* g, ASprite* tileset, bool frames, int32_t tile, int32_t a, int32_t px, int32_t py,
               int32_t tileW, int32_t tileH) {
  if (!frames) {
    tileset->paintModule(g, tile, px, py, a);
    return;
  }
  const int32_t fx = px + ((a & P::kFlagMirrorX) ? tileW : 0);
  const int32_t fy = py + ((a & P::kFlagMirrorY) ? tileH : 0);
  const int32_t n = tileset->getFrameModuleCount(tile);
  for (int32_t i = 0; i < n; ++i) tileset->paintFModule(g, tile, i, fx, fy, a);
}

struct Span {
  int32_t first;  // first map column (row) drawn
  int32_t count;  // how many, wrap included
  int32_t shift;  // tiles skipped before the map's edge
};

// cols + 1 tiles from tx along an axis of `size` tiles: brought into the map
// when it wraps, cut to the map when it does not.
Span AxisSpan(int32_t tx, int32_t cols, int32_t size, bool wrap) {
  if (size <= 0) return {0, 0, 0};
  if (wrap) return {Ring(tx, size), cols + 1, 0};
  Span span{tx, cols + 1, 0};
  if (tx < 0) {
    span.shift = -tx;
    span.count += tx;
    span.first = 0;
  }
  span.count = std::min(span.count, size - span.first);
  return span;
}

}  // namespace

void CvLibPlayer::drawLayerTiles(Graphics* g, int32_t layer, int32_t tx, int32_t ty, int32_t cols, int32_t rows,
                                 int32_t dx, int32_t dy) {
  CvLibPlayer_Statics* s = ReadyStatics();
  IntArray* t = s ? LayerTable(s, layer, "CvLibPlayer::drawLayerTiles") : nullptr;
  if (!t || !g) return;
  const int32_t* L = t->Elements();
  const int32_t w = L[kLayerWidthTiles], h = L[kLayerHeightTiles], flags = L[kLayerFlags];
  const bool buffered = (flags & kLayerBuffered) != 0;
  const int32_t bufferW = L[kLayerBufferWidth], bufferH = L[kLayerBufferHeight];
  const int32_t tileW = View(s, kViewTileWidth), tileH = View(s, kViewTileHeight);
  ASprite* tileset = static_cast<ASprite*>(s->layerTilesets ? s->layerTilesets->Get(layer) : nullptr);
  const ByteArray* map = static_cast<const ByteArray*>(HolderElement(s->layerMaps, layer, kMapTiles));
  const ByteArray* attributes = static_cast<const ByteArray*>(HolderElement(s->layerMaps, layer, kMapAttributes));
  if (!tileset || !map || (buffered && (bufferW <= 0 || bufferH <= 0))) return;

  const Span across = AxisSpan(tx, cols, w, (flags & kLayerWrapX) != 0);
  const Span down = AxisSpan(ty, rows, h, (flags & kLayerWrapY) != 0);
  if (across.count <= 0 || down.count <= 0) return;
  // In the ring a tile's place follows from its own column and row (the
  // view's, before wrapping); on the screen tiles cut off before the map's
  // edge move the first drawn one on.
  if (buffered) {
    dx += Ring((tx + across.shift) * tileW, bufferW);
    dy += Ring((ty + down.shift) * tileH, bufferH);
  } else {
    dx += across.shift * tileW;
    dy += down.shift * tileH;
  }
  const bool frames = tileset->getFrameCount() > 0;
  const int32_t tileCount = frames ? tileset->getFrameCount() : tileset->moduleCount;
  const bool blankEmpty = buffered && OwnsBufferAlone(s, layer);

  int32_t row = down.first, py = dy;
  for (int32_t j = 0; j < down.count; ++j) {
    int32_t column = across.first, px = dx;
    for (int32_t i = 0; i < across.count; ++i) {
      const int32_t index = w * row + column;
      const int32_t tile = index < map->ElementCount() ? map->Bytes()[index] : kEmptyTile;
      if (tile != kEmptyTile && tile < tileCount) {
        const int32_t a = attributes && index < attributes->ElementCount() ? attributes->Bytes()[index] : 0;
        PaintTile(g, tileset, frames, tile, a, px, py, tileW, tileH);
      } else if (blankEmpty) {
        g->setColor(kBufferBlank);
        g->fillRect(px, py, tileW, tileH);
      }
      if (++column >= w) column = 0;  // only a wrapping span gets this far
      px += tileW;
      if (buffered && px >= bufferW) px = 0;
    }
    if (++row >= h) row = 0;
    py += tileH;
    if (buffered && py >= bufferH) py = 0;
  }
}

void CvLibPlayer::blitBuffer(Graphics* g, int32_t layer, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx,
                             int32_t dy) {
  CvLibPlayer_Statics* s = ReadyStatics();
  Image* buffer = s ? static_cast<Image*>(HolderElement(s->layerImages, layer, 0)) : nullptr;
  if (!g || !buffer) return;
  g->setClip(dx, dy, w, h);
  g->drawImage(buffer, dx - sx, dy - sy, render::kTop | render::kLeft);
}

namespace {

// The columns (or rows) of a..b the buffer must draw to hold c0..c1, given
// that it holds held0..held1; false when it holds them already.
bool NewRange(int32_t held0, int32_t held1, int32_t c0, int32_t c1, int32_t* a, int32_t* b) {
  *a = c0;
  *b = c1;
  // -1, -1 is no range a buffer can hold (it is at least two tiles across), so
  // it means "nothing held" also where -1 is a real column.
  if (held0 == -1 && held1 == -1) return true;
  if (held0 == c0 && held1 == c1) return false;
  if (held0 >= c0 && held1 >= c1) {  // the view moved left (up)
    if (held0 <= c1) *b = held0 - 1;
  } else if (held1 >= c0) {  // right (down)
    *a = held1 + 1;
  }
  return true;
}

// The buffer shown at (x, y): one copy, two when one axis wraps in the ring,
// four when both do.
void ShowBuffer(Graphics* g, int32_t layer, int32_t ox, int32_t oy, int32_t viewW, int32_t viewH, int32_t bufferW,
                int32_t bufferH, int32_t x, int32_t y) {
  const int32_t bx = Ring(ox, bufferW), by = Ring(oy, bufferH);
  const int32_t ex = Ring(ox + viewW, bufferW), ey = Ring(oy + viewH, bufferH);
  const bool wrapsX = ex <= bx, wrapsY = ey <= by;
  if (!wrapsX && !wrapsY) {
    P::blitBuffer(g, layer, bx, by, viewW, viewH, x, y);
  } else if (!wrapsX) {
    P::blitBuffer(g, layer, bx, by, viewW, viewH - ey, x, y);
    P::blitBuffer(g, layer, bx, 0, viewW, ey, x, y + viewH - ey);
  } else if (!wrapsY) {
    P::blitBuffer(g, layer, bx, by, viewW - ex, viewH, x, y);
    P::blitBuffer(g, layer, 0, by, ex, viewH, x + viewW - ex, y);
  } else {
    P::blitBuffer(g, layer, bx, by, viewW - ex, viewH - ey, x, y);
    P::blitBuffer(g, layer, bx, 0, viewW - ex, ey, x, y + viewH - ey);
    P::blitBuffer(g, layer, 0, by, ex, viewH - ey, x + viewW - ex, y);
    P::blitBuffer(g, layer, 0, 0, ex, ey, x + viewW - ex, y + viewH - ey);
  }
}

// Brings a buffered layer's ring up to the view at (ox, oy).
void UpdateBuffer(CvLibPlayer_Statics* s, IntArray* t, int32_t layer, int32_t ox, int32_t oy) {
  Graphics* bg = static_cast<Graphics*>(HolderElement(s->layerGraphics, layer, 0));
  if (!bg) return;
  const int32_t tileW = View(s, P::kViewTileWidth), tileH = View(s, P::kViewTileHeight);
  const int32_t c0 = FloorTile(ox, tileW), r0 = FloorTile(oy, tileH);
  const int32_t c1 = c0 + t->Elements()[P::kLayerBufferWidth] / tileW - 1;
  const int32_t r1 = r0 + t->Elements()[P::kLayerBufferHeight] / tileH - 1;
  int32_t a, b;
  if (NewRange(t->Elements()[P::kLayerHeldFirstColumn], t->Elements()[P::kLayerHeldLastColumn], c0, c1, &a, &b)) {
    P::drawLayerTiles(bg, layer, a, r0, b - a, r1 - r0, 0, 0);
    t->Elements()[P::kLayerHeldFirstColumn] = c0;
    t->Elements()[P::kLayerHeldLastColumn] = c1;
  }
  if (NewRange(t->Elements()[P::kLayerHeldFirstRow], t->Elements()[P::kLayerHeldLastRow], r0, r1, &a, &b)) {
    P::drawLayerTiles(bg, layer, c0, a, c1 - c0, b - a, 0, 0);
    t->Elements()[P::kLayerHeldFirstRow] = r0;
    t->Elements()[P::kLayerHeldLastRow] = r1;
  }
}

void DrawOneLayer(CvLibPlayer_Statics* s, Graphics* g, int32_t x, int32_t y, int32_t layer) {
  IntArray* t = LayerTable(s, layer, "CvLibPlayer::drawLayer");
  if (!t || t->Elements()[P::kLayerVisibleA] != 1 || t->Elements()[P::kLayerVisibleB] != 1) return;
  const int32_t tileW = View(s, P::kViewTileWidth), tileH = View(s, P::kViewTileHeight);
  const int32_t viewW = View(s, P::kViewWidth), viewH = View(s, P::kViewHeight);
  const int32_t ox = t->Elements()[P::kLayerOriginX], oy = t->Elements()[P::kLayerOriginY];
  if (!(t->Elements()[P::kLayerFlags] & P::kLayerBuffered)) {
    const int32_t tx = FloorTile(ox, tileW), ty = FloorTile(oy, tileH);
    P::drawLayerTiles(g, layer, tx, ty, CeilDiv(viewW, tileW), CeilDiv(viewH, tileH), tileW * tx - ox + x,
                      tileH * ty - oy + y);
    return;
  }
  UpdateBuffer(s, t, layer, ox, oy);
  if (g) {
    ShowBuffer(g, layer, ox, oy, viewW, viewH, t->Elements()[P::kLayerBufferWidth],
               t->Elements()[P::kLayerBufferHeight], x, y);
  }
}

}  // namespace

void CvLibPlayer::drawLayer(Graphics* g, int32_t x, int32_t y, int32_t layer) {
  CvLibPlayer_Statics* s = ReadyStatics();
  if (!s) return;
  int32_t clip[4] = {};
  if (g) clip[0] = g->getClipX(), clip[1] = g->getClipY(), clip[2] = g->getClipWidth(), clip[3] = g->getClipHeight();
  if (layer == -1) {
    const int32_t layers = s->tileLayers ? s->tileLayers->ElementCount() : 0;
    for (int32_t l = 0; l < layers; ++l) DrawOneLayer(s, g, 0, 0, l);
  } else {
    DrawOneLayer(s, g, x, y, layer);
  }
  if (g) g->setClip(clip[0], clip[1], clip[2], clip[3]);
}

void CvLibPlayer::drawAllLayers(Graphics* g, int32_t layer) { drawLayer(g, 0, 0, layer); }
