// The steps of a level's load that bring in its world: the level sprite
// tables, the tile map and its attributes from the level pack, the spawn
// records, the character and level sprites the entities asked for, and the
// set-up of every entity once its sprites are there.
#include "classlib/java_lang/system.h"
#include "classlib/support/string_constant_lookup.h"
#include "framework/asprite.h"
#include "framework/cvlib_player.h"
#include "framework/sound_simple.h"
#include "game/cgame.h"
#include "game/level_tables.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "string_constant_names.h"
#include "world/entity.h"

namespace {

constexpr int32_t kMapLayer = 1;
constexpr int32_t kViewWidth = 320;
constexpr int32_t kViewHeight = 287;
constexpr int32_t kTilePx = 16;
constexpr int32_t kAnchor = 16;
// Level pack entries.
constexpr int32_t kLayerSizeEntry = 0;
constexpr int32_t kLayerMapEntry = 1;
constexpr int32_t kAttributesEntry = 3;
constexpr int32_t kSpawnsEntry = 4;
constexpr int32_t kCinematicsEntry = 5;
// The level sprites come in one a step from step 7 on.
constexpr int32_t kFirstSpriteStep = 7;
constexpr int32_t kLastSpriteStep = 36;
constexpr int32_t kFifthPalette = 4;
constexpr int32_t kFifthPaletteFirstModule = 343;
// The level's animation player: animated scenery, its second animation.
constexpr int32_t kAnimatedScenery = 21;
constexpr int32_t kLevelAnimation = 1;
constexpr int32_t kLoopForever = 0;

MayThrow<void> Open(int32_t name) { return CvLib::openPack(LibraryStringConstant(name)); }

MayThrow<ByteArray*> Entry(int32_t entry) { return CvLib::readPackEntry(entry); }

bool Flag(const ByteArray* flags, int32_t i) { return flags && flags->Get(i) != 0; }

// The tile map for the world's view from the level pack's first entries.
MayThrow<void> LoadTileMap(cGame_Statics* g) {
  RT_ENTRY();
  enum : int32_t { S_size, S_map, S_attributes };
  LocalRoots<2> roots;
  ByteArray* size = nullptr;
  RT_ASSIGN(size, S_size, Entry(kLayerSizeEntry), kThrown);
  roots[0] = size;
  ByteArray* map = nullptr;
  RT_ASSIGN(map, S_map, Entry(kLayerMapEntry), kThrown);
  roots[1] = map;
  g->viewHalfWidth = (kViewWidth & ~1) * 128;
  g->viewHalfHeight = (kViewHeight & ~1) * 128;
  g->viewWidth = kViewWidth;
  g->viewHeight = kViewHeight;
  CvLibPlayer::initTileMap(kViewWidth, kViewHeight, kTilePx, kTilePx);
  CvLibPlayer::loadLayer(kMapLayer, size, map, nullptr, static_cast<ASprite*>(g->tilesetSprite), true, kAnchor, 0,
                         0);
  CvLibPlayer::setLayerPosition(kMapLayer, 0, 0);
  if (CvLibPlayer_Statics* p = BoundStatics<CvLibPlayer_Statics>::Peek(); p && p->tileLayers) {
    Object* t = p->tileLayers->ElementCount() > kMapLayer ? p->tileLayers->Elements()[kMapLayer] : nullptr;
    if (t && ClassIndexOf(t) == k_IntArray) {
      g->mapWidthTiles = static_cast<IntArray*>(t)->Get(CvLibPlayer::kLayerWidthTiles);
      g->mapHeightTiles = static_cast<IntArray*>(t)->Get(CvLibPlayer::kLayerHeightTiles);
    }
  }
  ByteArray* attributes = nullptr;
  RT_ASSIGN(attributes, S_attributes, Entry(kAttributesEntry), kThrown);
  cGame::unpackTileAttributes(attributes);
  return {};
}

MayThrow<void> LoadCinematics() {
  RT_ENTRY();
  enum : int32_t { S_entry };
  ByteArray* pack = nullptr;
  RT_ASSIGN(pack, S_entry, Entry(kCinematicsEntry), kThrown);
  cGame::loadCinematics(pack);
  return {};
}

MayThrow<void> LoadSpawns(cGame_Statics* g, Entity_Statics* s) {
  RT_ENTRY();
  enum : int32_t { S_spawns };
  g->player = nullptr;
  s->zoneList = nullptr;
  ByteArray* spawns = nullptr;
  RT_ASSIGN(spawns, S_spawns, Entry(kSpawnsEntry), kThrown);
  Entity::createLevelEntities(spawns);
  return {};
}

// A character sprite set the level's entities asked for: the player's (0)
// or the soldiers' (1), with the images of the palette the variant picks.
MayThrow<void> LoadSpriteSet(cGame_Statics* g, Entity_Statics* s, int32_t set) {
  RT_ENTRY();
  enum : int32_t { S_sprite };
  if (!Flag(s->characterSpriteNeeded, set) || Flag(s->characterSpriteLoaded, set)) return {};
  ASprite* sprite = nullptr;
  RT_ASSIGN(sprite, S_sprite, cGame::loadSprite(set, 0, false, false), kThrown);
  if (!sprite) return {};
  if (s->characterSprites) s->characterSprites->Set(set, sprite);
  const int32_t palette = g->paletteVariant ? 0 : 1;
  sprite->buildModuleImages(palette, 0, -1, -1);
  if (set == 1 && s->extraSoldierPalette) sprite->buildModuleImages(kFifthPalette, kFifthPaletteFirstModule, -1, -1);
  sprite->releasePixelData();
  s->characterSpriteLoaded->Set(set, 1);
  return {};
}

MayThrow<void> LoadLevelSprite(Entity_Statics* s, int32_t n) {
  RT_ENTRY();
  enum : int32_t { S_sprite };
  if (!Flag(s->levelSpriteNeeded, n) || Flag(s->levelSpriteLoaded, n)) return {};
  const int32_t mask = s->levelSpritePalettes ? s->levelSpritePalettes->Get(n) : 1;
  ASprite* sprite = nullptr;
  RT_ASSIGN(sprite, S_sprite, cGame::loadSprite(n, mask, true, true), kThrown);
  if (s->levelSprites) s->levelSprites->Set(n, sprite);
  s->levelSpriteLoaded->Set(n, 1);
  return {};
}

// The level's own animation player, looping on the animated scenery when
// the level has it; a level without it keeps none of an earlier level's.
void MakeLevelAnimation(cGame_Statics* g, const Entity_Statics* s) {
  g->levelAnimation = nullptr;
  ObjectArray* sprites = s->levelSprites;
  Object* sprite = sprites && kAnimatedScenery < sprites->ElementCount() ? sprites->Get(kAnimatedScenery) : nullptr;
  if (!sprite || ClassIndexOf(sprite) != k_ASprite) return;
  CvLibPlayer* player = New<CvLibPlayer>();
  if (!player) return;
  g->levelAnimation = player;
  player->_init_(static_cast<ASprite*>(sprite), 0, 0);
  player->setAnim(kLevelAnimation, kLoopForever);
}

// A level starts with no key event awaited or showing.
void ClearKeyEvent(cGame_Statics* g) {
  g->keyEventNumber = 0;
  g->keyEventActive = 0;
  g->keyEventSucceeded = 0;
  g->keyEventDisplayMs = 0;
}

}  // namespace

MayThrow<void> cGame::loadLevelWorldStep(int32_t step) {
  RT_ENTRY();
  enum : int32_t { S_pack, S_map, S_spawns, S_cinematics, S_close, S_set0, S_set1, S_sprites, S_sprite };
  cGame_Statics* g = GameStatics("cGame::loadLevelWorldStep");
  Entity_Statics* s = EntityStatics("cGame::loadLevelWorldStep");
  if (!g || !s) return {};
  const bool known = g->levelIndex >= 0 && g->levelIndex < level_tables::kLevelCount;
  switch (step) {
    case 0:
      Entity::resetSpriteUsage();
      return {};
    case 2:
      if (!known) return {};
      RT_CALL(S_pack, Open(level_tables::kLevels[g->levelIndex].packName), kThrown);
      RT_CALL(S_map, LoadTileMap(g), kThrown);
      return {};
    case 3:
      if (known) RT_CALL(S_spawns, LoadSpawns(g, s), kThrown);
      return {};
    case 4:
      if (!known) return {};
      RT_CALL(S_cinematics, LoadCinematics(), kThrown);
      RT_CALL(S_close, CvLib::closePack(), kThrown);
      return {};
    case 5:
      RT_CALL(S_close, CvLib::closePack(), kThrown);
      RT_CALL(S_pack, Open(kStr_CharacterPackName), kThrown);
      RT_CALL(S_set0, LoadSpriteSet(g, s, 0), kThrown);
      return {};
    case 6:
      RT_CALL(S_set1, LoadSpriteSet(g, s, 1), kThrown);
      return {};
    case 37:
      RT_CALL(S_close, CvLib::closePack(), kThrown);
      return {};
    case 39:
      Entity::setupAll();
      MakeLevelAnimation(g, s);
      ClearKeyEvent(g);
      g->cinematicGroupRunning = 0;
      g->scriptedMoveCount = 0;
      return {};
    default:
      break;
  }
  if (step == kFirstSpriteStep) {
    RT_CALL(S_sprites, CvLib::closePack(), kThrown);
    RT_CALL(S_sprites, Open(kStr_LevelSpritePackName), kThrown);
    RT_CALL(S_sprite, LoadLevelSprite(s, 0), kThrown);
  } else if (step > kFirstSpriteStep && step <= kLastSpriteStep) {
    RT_CALL(S_sprite, LoadLevelSprite(s, step - kFirstSpriteStep), kThrown);
  }
  return {};
}

MayThrow<void> cGame::loadLevel() {
  RT_ENTRY();
  enum : int32_t { S_stop, S_pack, S_spawns, S_close, S_checkpoint, S_music };
  cGame_Statics* g = GameStatics("cGame::loadLevel");
  Entity_Statics* s = EntityStatics("cGame::loadLevel");
  if (!g || !s) return {};
  if (g->levelIndex < 0 || g->levelIndex >= level_tables::kLevelCount) {
    LogError("cGame::loadLevel: no level %d", g->levelIndex);
    return {};
  }
  ClearKeyEvent(g);
  RT_CALL(S_stop, stopCinematics(), kThrown);
  g->cinematicGroupRunning = 0;
  g->scriptedMoveCount = 0;
  g->screenEffect = 0;
  Entity::removeAll();
  RT_CALL(S_pack, Open(level_tables::kLevels[g->levelIndex].packName), kThrown);
  RT_CALL(S_spawns, LoadSpawns(g, s), kThrown);
  RT_CALL(S_close, CvLib::closePack(), kThrown);
  Entity::setupAll();
  if (g->checkpointPending) {
    RT_CALL(S_checkpoint, restoreCheckpoint(), kThrown);
  } else {
    // Without a checkpoint the level starts over as its load starts it: the
    // camera on the player, which the emptied lists took away.
    g->cameraTarget = g->player;
  }
  if (g->soundOn) RT_CALL(S_music, SoundSimple::play(level_tables::kLevels[g->levelIndex].music, true), kThrown);
  java_lang_SystemClass::gc();
  return {};
}
