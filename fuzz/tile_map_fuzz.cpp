// A tile map from outside bytes: layers set up from a size, a map and
// attributes on a tile set from the same input, scrolled along a path and
// drawn straight and through back buffers (one shared), with tile look-ups
// and line walks over it. The input is
//   [u8 flags][u8 view w][u8 view h][u8 tile w][u8 tile h]
//   [u16 n][n size bytes][u16 m][m map bytes][u16 a][a attribute bytes, 0xFFFF: none]
//   [u16 k][k points: s16 x, s16 y][sprite data of the tile set]
// flags: 1 wrap x, 2 wrap y, 4 anchor from the bottom, 8 layer 1 shares
// layer 0's buffer (else its own), 16 layer 0 drawn straight.
// The runtime is torn down after each input, so leaks and stale objects show.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "framework/asprite.h"
#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "framework/tile_queries.h"
#include "fuzz_runtime.h"
#include "runtime/array.h"
#include "runtime/stack_top.h"

namespace {

constexpr int32_t kHeapBytes = 8 << 20;
constexpr int32_t kMaxPoints = 24;

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  int32_t U8() { return at < size ? data[at++] : 0; }
  int32_t U16() { return U8() | U8() << 8; }
  // The next `length` bytes (as many as there are) in a new byte array.
  ByteArray* Bytes(int32_t length) {
    const size_t n = at + static_cast<size_t>(length) <= size ? static_cast<size_t>(length) : size - at;
    ByteArray* b = NewByteArray(static_cast<int32_t>(n));
    if (b && n > 0) std::memcpy(b->Elements(), data + at, n);
    at += n;
    return b;
  }
};

// The line walk asks the tile map's layer 1.
int32_t TileOfLayer1(int32_t tx, int32_t ty, int32_t mask) {
  return (CvLibPlayer::getTile(1, tx, ty) & mask) != 0;
}

__attribute__((noinline)) void Exercise(const uint8_t* data, size_t size) {
  Input in{data, size};
  const int32_t flags = in.U8();
  const int32_t viewW = in.U8() % 64 + 1, viewH = in.U8() % 64 + 1;
  const int32_t tileW = in.U8() % 16 + 1, tileH = in.U8() % 16 + 1;
  ByteArray* layerSize = in.Bytes(in.U16() % 64);
  ByteArray* map = in.Bytes(in.U16());
  const int32_t attributeLength = in.U16();
  ByteArray* attributes = attributeLength == 0xFFFF ? nullptr : in.Bytes(attributeLength);
  const int32_t points = in.U16() % (kMaxPoints + 1);
  int32_t path[kMaxPoints][2] = {};
  for (int32_t i = 0; i < points; ++i) {
    path[i][0] = static_cast<int16_t>(in.U16());
    path[i][1] = static_cast<int16_t>(in.U16());
  }
  ByteArray* spriteData = in.Bytes(static_cast<int32_t>(size - in.at));
  ASprite* tileset = NewASprite();
  if (!tileset || !spriteData || !layerSize || !map) return;
  if (tileset->load(spriteData, 0, 0xFFFFFF, 1)) tileset->buildModuleImages(0, 0, -1, -1);
  javax_microedition_lcdui_Image* screen = javax_microedition_lcdui_Image::createImage_size(80, 80);
  javax_microedition_lcdui_Graphics* g = screen ? screen->getGraphics() : nullptr;
  if (!g) return;

  CvLibPlayer::initTileMap(viewW, viewH, tileW, tileH);
  const int32_t anchor = (flags & 4) ? CvLibPlayer::kAnchorBottom : 16;
  const int32_t wrapX = flags & 1, wrapY = (flags >> 1) & 1;
  CvLibPlayer::initLayer(0, layerSize, map, attributes, tileset, (flags & 16) ? -1 : 0, anchor, wrapX, wrapY);
  CvLibPlayer::initLayer(1, layerSize, map, attributes, tileset, (flags & 8) ? 0 : 1, anchor, wrapX, wrapY);
  for (int32_t i = 0; i < points; ++i) {
    const int32_t x = path[i][0], y = path[i][1];
    for (int32_t layer = 0; layer < 2; ++layer) CvLibPlayer::setLayerPosition(layer, x, y);
    CvLibPlayer::drawLayer(g, x & 15, y & 15, i & 1);
    CvLibPlayer::drawLayer(i % 3 == 0 ? nullptr : g, 0, 0, -1);
    CvLibPlayer::getLayerY(1);
    CvLibPlayer::getTile(1, x / 8, y / 8);
    CvLibPlayer::drawLayerTiles(g, 0, x / 16, y / 16, i, i / 2, x & 31, y & 31);
    TraceTileLine(x, y, path[0][0], path[0][1], i, nullptr, TileOfLayer1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  RecordStackTop(__builtin_frame_address(0));
  fuzz_runtime::FuzzRuntime runtime(kHeapBytes);
  fuzz_runtime::StaticRoots<ASprite_Statics, CvLib_Statics, CvLibPlayer_Statics> statics(&runtime.manager);
  Exercise(data, size);
  return 0;
}
