// The game's sprites from the open pack: a sprite per entry, its module
// images built for the palettes of a mask, its source pixels dropped once
// the images exist.

#include "framework/asprite.h"
#include "game/cgame.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"

namespace {

// The one entry that builds a single palette on one level.
constexpr int32_t kSingleVariantEntry = 13;
constexpr int32_t kSingleVariantLevel = 2;
constexpr int32_t kSingleVariantPalette = 1;
constexpr int32_t kPaletteBits = 16;

}  // namespace

MayThrow<ASprite*> cGame::loadSprite(int32_t entry, int32_t paletteMask, bool buildImages, bool dropSource) {
  RT_ENTRY();
  enum : int32_t { S_read };
  cGame_Statics* g = GameStatics("cGame::loadSprite");
  if (!g) return nullptr;
  LocalRoots<2> roots;
  ASprite* sprite = New<ASprite>();
  roots[0] = sprite;
  if (!sprite) return nullptr;
  sprite->_init_();
  ByteArray* data = nullptr;
  RT_ASSIGN(data, S_read, readPackEntry(entry), kThrown);
  roots[1] = data;
  if (!data || data->ElementCount() == 0) return nullptr;
  sprite->loadDefault(data, 0);
  if (!buildImages) return sprite;
  if (entry == kSingleVariantEntry && g->levelIndex == kSingleVariantLevel) {
    sprite->buildModuleImages(kSingleVariantPalette, 0, -1, -1);
  } else {
    for (int32_t p = 0; p < kPaletteBits; ++p) {
      if (paletteMask & (1 << p)) sprite->buildModuleImages(p, 0, -1, -1);
    }
  }
  if (dropSource) sprite->releasePixelData();
  return sprite;
}

MayThrow<ASprite*> cGame::createSprite(int32_t entry, int32_t paletteMask, int32_t buildImages, int32_t dropSource) {
  return loadSprite(entry, paletteMask, buildImages != 0, dropSource != 0);
}
