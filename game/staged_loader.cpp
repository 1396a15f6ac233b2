// The staged loader: one step of the running load per frame, by kind and
// step number, then the finishing actions once the last step has run.
// Kind 0 brings in the menus' assets, kind 1 a level, kind 2 goes back to
// the menus and kind 3 reloads the level (kind 2's unloading, then kind 1).

#include "classlib/java_lang/system.h"
#include "classlib/support/string_constant_lookup.h"
#include "framework/asprite.h"
#include "framework/cvlib_player.h"
#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/level_tables.h"
#include "game/promotion.h"
#include "game/save_record_layout.h"
#include "game/game_sound.h"
#include "game/widgets.h"
#include "game/world_link.h"
#include "runtime/log.h"
#include "runtime/throwable.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "string_constant_names.h"
#include "world/entity.h"

namespace ui = interface_numbers;

namespace {

// Image pools of the menus' load.
constexpr int32_t kImagePools = 2;
constexpr int32_t kPoolSizes[kImagePools] = {30, 20};
constexpr int32_t kLazyPool = 1;
// Font pack entries.
constexpr int32_t kCharMapEntry = 0;
constexpr int32_t kTextFontEntry = 1;
constexpr int32_t kSmallFontEntry = 2;
// The interface sprites of the menus' load: slot and UI pack entry.
struct SpriteStep {
  int32_t step, slot, entry;
};
constexpr SpriteStep kMenuSprites[] = {{8, 4, 2},   {10, 6, 4},   {11, 7, 5},   {12, 8, 6},
                                       {16, 12, 10}, {17, 13, 11}, {18, 14, 12}};
constexpr int32_t kInterfaceStep = 13;
constexpr int32_t kInterfaceEntry = 7;
constexpr int32_t kMenuArtSlot = 15;
constexpr int32_t kMenuArtEntry = 13;
// After step 21 the menus' load skips to its last step.
constexpr int32_t kMenusLastSkip = 23;
// The level sprites the menus draw before any level: the help page's icons
// and the field report's reward (sprite 2), the level's animated sprite (21).
constexpr int32_t kLevelSpriteCount = 30;
constexpr int32_t kMenuLevelSprites[] = {2, 21};
// Save bytes a level load clears.
constexpr int32_t kPausePanelFlag = 53;
constexpr int32_t kLevelLoadFlag = 54;
constexpr int32_t kLevelTextTableBase = 2;
constexpr int32_t kSharedTextTable = 1;
constexpr int32_t kWeaponCount = 12;

void SetSlot(cGame_Statics* g, int32_t slot, ASprite* sprite) {
  if (g->spriteTable) g->spriteTable->Set(slot, sprite);
}

bool SlotEmpty(int32_t slot) { return SpriteAt(slot) == nullptr; }

// The menus' five animation players, all looping. The load names them by
// sprite and animation only; which static each one is follows from how play
// uses it: the key events play the interface's digits 18 to 26 on a player
// with no animation of its own, the action prompt is the action key's digit
// (22, the 5), the icon over the player is 15; on the overlay the arrow over
// a gun is 6, the hint over the player starts on 0.
struct MenuAnimation {
  CvLibPlayer* cGame_Statics::*field;
  int32_t slot, anim;
  bool centred;
};
constexpr int32_t kOverlaySlot = 6;
constexpr int32_t kNoAnimation = -1;
constexpr int32_t kLoopForever = 0;
constexpr MenuAnimation kMenuAnimations[] = {
    {&cGame_Statics::playerIconAnim, ui::kInterfaceSprite, 15, false},
    {&cGame_Statics::keyEventAnimation, ui::kInterfaceSprite, kNoAnimation, true},
    {&cGame_Statics::actionPromptAnim, ui::kInterfaceSprite, 22, true},
    {&cGame_Statics::mountHintAnim, kOverlaySlot, 6, false},
    {&cGame_Statics::playerHintAnim, kOverlaySlot, 0, false},
};

void MakeMenuAnimations(cGame_Statics* g) {
  CvLib_Statics* c = CvLibStatics("cGame: menu animations");
  if (!c) return;
  for (const MenuAnimation& m : kMenuAnimations) {
    CvLibPlayer* p = New<CvLibPlayer>();
    if (!p) return;
    // Into its static at once, so that it is rooted while the next is made.
    g->*m.field = p;
    p->_init_(SpriteAt(m.slot), m.centred ? c->screenWidth / 2 : 0, m.centred ? c->screenHeight / 2 : 0);
    if (m.anim != kNoAnimation) p->setAnim(m.anim, kLoopForever);
  }
}

// The pack of string constant `name`.
MayThrow<void> Open(int32_t name) { return CvLib::openPack(LibraryStringConstant(name)); }


// A new table of level sprites holding only the menus' two, built at once.
MayThrow<void> LoadMenuLevelSprites() {
  RT_ENTRY();
  enum : int32_t { S_sprite };
  Entity_Statics* s = EntityStatics("LoadMenuLevelSprites");
  if (!s) return {};
  // Into the static at once, so that it is rooted while the sprites are made.
  s->levelSprites = NewObjectArray(k_Object, kLevelSpriteCount);
  if (!s->levelSprites) return {};
  for (int32_t n : kMenuLevelSprites) {
    ASprite* sprite = nullptr;
    RT_ASSIGN(sprite, S_sprite, cGame::createSprite(n, 1, 1, 1), kThrown);
    if (s->levelSprites) s->levelSprites->Set(n, sprite);
  }
  return {};
}

MayThrow<void> MenusStep(cGame_Statics* g, int32_t step) {
  RT_ENTRY();
  enum : int32_t {
    S_fonts, S_small, S_text, S_map, S_close, S_sounds, S_picture, S_banner, S_ui, S_sprite, S_interface, S_closeUi,
    S_levelPack, S_levelSprite, S_closeLevel
  };
  ASprite* sprite = nullptr;
  switch (step) {
    case 1:
      ASprite::initImagePools(kImagePools);
      for (int32_t p = 0; p < kImagePools; ++p) ASprite::initImagePool(p, kPoolSizes[p]);
      RT_CALL(S_fonts, Open(kStr_FontPackName), kThrown);
      break;
    case 2:
      if (SlotEmpty(ui::kSmallFont)) {
        RT_ASSIGN(sprite, S_small, cGame::createSprite(kSmallFontEntry, 3, 1, 1), kThrown);
        SetSlot(g, ui::kSmallFont, sprite);
      }
      if (SlotEmpty(ui::kTextFont)) {
        RT_ASSIGN(sprite, S_text, cGame::createSprite(kTextFontEntry, 1, 1, 0), kThrown);
        SetSlot(g, ui::kTextFont, sprite);
      }
      if (ASprite* small = SpriteAt(ui::kSmallFont)) small->setPalette(0);
      break;
    case 3: {
      Object* map = nullptr;
      RT_ASSIGN(map, S_map, CvLib::readPackArray(kCharMapEntry), kThrown);
      if (map && ClassIndexOf(map) == k_ShortArray) {
        for (int32_t slot : {ui::kSmallFont, ui::kTextFont}) {
          if (ASprite* font = SpriteAt(slot)) font->setCharMap(static_cast<ShortArray*>(map));
        }
      }
      break;
    }
    case 4:
      RT_CALL(S_close, CvLib::closePack(), kThrown);
      RT_CALL(S_sounds, LoadGameSounds(), kThrown);
      break;
    case 5:
      RT_CALL(S_picture, cGame::loadBootPicture(), kThrown);
      break;
    case 6:
      RT_CALL(S_banner, LoadPromotionBanner(), kThrown);
      break;
    case 7:
      RT_CALL(S_ui, Open(kStr_UiPackName), kThrown);
      break;
    case kInterfaceStep:
      RT_ASSIGN(sprite, S_interface, cGame::createSprite(kInterfaceEntry, 1, 0, 0), kThrown);
      if (sprite) sprite->setImagePool(kLazyPool);
      SetSlot(g, ui::kInterfaceSprite, sprite);
      break;
    case 20:
      RT_CALL(S_closeUi, CvLib::closePack(), kThrown);
      RT_CALL(S_levelPack, Open(kStr_LevelSpritePackName), kThrown);
      RT_CALL(S_levelSprite, LoadMenuLevelSprites(), kThrown);
      break;
    case 21:
      RT_CALL(S_closeLevel, CvLib::closePack(), kThrown);
      MakeMenuAnimations(g);
      g->loadingStep = kMenusLastSkip;
      break;
    default:
      for (const SpriteStep& s : kMenuSprites) {
        if (s.step != step) continue;
        RT_ASSIGN(sprite, S_sprite, cGame::createSprite(s.entry, 1, 1, 1), kThrown);
        SetSlot(g, s.slot, sprite);
      }
      break;
  }
  return {};
}

MayThrow<void> LevelStep(cGame_Statics* g, int32_t step) {
  RT_ENTRY();
  enum : int32_t { S_save, S_tiles, S_tileset, S_close, S_texts, S_world };
  RT_CALL(S_world, cGame::loadLevelWorldStep(step), kThrown);
  const bool known = g->levelIndex >= 0 && g->levelIndex < level_tables::kLevelCount;
  switch (step) {
    case 0:
      if (g->saveOnNextLevelLoad) {
        RT_CALL(S_save, cGame::saveGame(), kThrown);
        g->saveOnNextLevelLoad = 0;
      }
      if (g->SaveRecord) {
        g->SaveRecord->Set(kPausePanelFlag, 0);
        g->SaveRecord->Set(kLevelLoadFlag, 0);
      }
      break;
    case 1: {
      if (!known) break;
      const level_tables::Level& level = level_tables::kLevels[g->levelIndex];
      RT_CALL(S_tiles, Open(kStr_TileSetPackName), kThrown);
      ASprite* tiles = nullptr;
      RT_ASSIGN(tiles, S_tileset, cGame::createSprite(level.tilesetEntry, level.tilesetPalettes, 1, 1), kThrown);
      g->tilesetSprite = tiles;
      if (tiles && level.tilesetPalettes != 0) tiles->setPalette(__builtin_ctz(level.tilesetPalettes));
      RT_CALL(S_close, CvLib::closePack(), kThrown);
      break;
    }
    case 40: {
      LocalRoots<1> roots;
      roots[0] = TextPackName();
      RT_CALL(S_texts, CvLib::loadTextPack(static_cast<String*>(roots[0]), kSharedTextTable,
                                           g->levelIndex + kLevelTextTableBase),
              kThrown);
      // The level starts with the camera on the player, black until its
      // opening script lifts the black.
      g->cameraTarget = g->player;
      g->screenEffect = 1;
      g->screenEffectStep = 4;
      g->screenEffectLength = 5;
      g->inGameMode = 0;
      // The script's two int variables live for one level.
      g->scriptIntVariables = NewIntArray(2);
      break;
    }
    default:
      break;
  }
  return {};
}

MayThrow<void> UnloadStep(cGame_Statics* g, int32_t step) {
  RT_ENTRY();
  enum : int32_t { S_picture, S_ui, S_art, S_close };
  const bool toMenus = g->loadingTargetState == cGame::kStateMainMenu ||
                       g->loadingTargetState == cGame::kStateMissionSelect ||
                       g->loadingTargetState == cGame::kStatePromotion;
  switch (step) {
    case 0:
      // The level left behind goes first: the next level's entities are
      // added to the lists, never put in place of what is on them.
      Entity::removeAll();
      break;
    case 2:
      if (g->tilesetSprite) static_cast<ASprite*>(g->tilesetSprite)->unload();
      g->tilesetSprite = nullptr;
      if (g->loadingKind == cGame::kLoadReload) {
        g->loadingKind = cGame::kLoadLevel;
        g->loadingStep = -1;
      }
      if (toMenus) {
        RT_CALL(S_picture, cGame::loadBootPicture(), kThrown);
        java_lang_SystemClass::gc();
      }
      break;
    case 3:
      if (!toMenus) break;
      {
        RT_CALL(S_ui, Open(kStr_UiPackName), kThrown);
        ASprite* art = nullptr;
        RT_ASSIGN(art, S_art, cGame::loadSprite(kMenuArtEntry, 1, true, true), kThrown);
        SetSlot(g, kMenuArtSlot, art);
        RT_CALL(S_close, CvLib::closePack(), kThrown);
      }
      g->worldFrozen = 0;
      g->menuMusicPending = 1;
      break;
    default:
      break;
  }
  return {};
}

// The level's start after its last step: back to the checkpoint on a
// restart, the replayed mission's fixed ammunition, or the saved game's.
MayThrow<void> FinishLevel(cGame_Statics* g) {
  RT_ENTRY();
  enum : int32_t { S_load, S_checkpoint };
  static constexpr CatchTableEntry kCatchLoad[] = {{k_java_lang_Exception, 0, 1}, kCatchTableEnd};
  const WorldLink* world = GetWorldLink();
  if (g->checkpointPending && !g->replayMode) {
    RT_CALL(S_checkpoint, cGame::restoreCheckpoint(), kThrown);
    return {};
  }
  if (g->replayMode) {
    if (g->levelIndex < 0 || g->levelIndex >= IDefines::kLevelRows) return {};
    IDefines_Statics* d = BoundStatics<IDefines_Statics>::Get("cGame::loadStep");
    auto* row = d && d->levelDefines ? static_cast<IntArray*>(d->levelDefines->Get(g->levelIndex)) : nullptr;
    if (!row) return {};
    if (!g->weaponStock) g->weaponStock = NewIntArray(kWeaponCount);
    if (!g->weaponStock) return {};
    g->weaponStock->Set(save_record::kStockWeaponMid, row->Get(0));
    g->weaponStock->Set(save_record::kStockWeaponLow, row->Get(1));
    if (world && world->grenadesFromStock) world->grenadesFromStock();
    return {};
  }
  if (g->checkpointPending || g->levelIndex <= 0) return {};
  java_lang_Throwable* e = nullptr;
  RT_CALL_TRY(S_load, caught, cGame::loadGame());
  if (world && world->restorePlayerAmmo) world->restorePlayerAmmo();
  return {};
caught:
  e = GetPendingException();
  if (FindCatchHandler(kCatchLoad) < 0) return kThrown;
  String* message = e ? e->message : nullptr;
  LogMessage("%s%s", LibraryStringConstant(kStr_SaveLoadFailed)->toCString().c_str(),
             message ? message->toCString().c_str() : "");
  return {};
}

}  // namespace

MayThrow<void> cGame::loadStep() {
  RT_ENTRY();
  enum : int32_t { S_step, S_finish };
  cGame_Statics* g = GameStatics("cGame::loadStep");
  if (!g) return {};
  const int32_t step = g->loadingStep;
  switch (g->loadingKind) {
    case kLoadMenus:
      RT_CALL(S_step, MenusStep(g, step), kThrown);
      break;
    case kLoadLevel:
      RT_CALL(S_step, LevelStep(g, step), kThrown);
      break;
    case kLoadToMenus:
    case kLoadReload:
      RT_CALL(S_step, UnloadStep(g, step), kThrown);
      break;
    default:
      break;
  }
  if (g->loadingDone) return {};
  g->loadingStep += 1;
  if (g->loadingStep < g->loadingStepCount) return {};
  g->loadingDone = 1;
  if (g->loadingKind == kLoadLevel) RT_CALL(S_finish, FinishLevel(g), kThrown);
  java_lang_SystemClass::gc();
  if (g->SaveRecord) g->SaveRecord->Set(kPausePanelFlag, 0);
  return {};
}
