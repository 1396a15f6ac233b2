// Starting and confirming a staged load, and the loader's small helpers.

#include "game/cgame.h"

namespace {

constexpr int32_t kMenusStepCount = 27;
constexpr int32_t kLevelStepCount = 41;
constexpr int32_t kToMenusStepCount = 4;
constexpr int32_t kImageSlotBackground = 0;
constexpr int32_t kSpriteSlotMenuArt = 15;
constexpr int32_t kPauseCooldownFrames = 10;

// The promotion screen after the game's end returns to the main menu too:
// help reached from there must go back to the menus, not to a pause menu
// over no level.
bool ReturnsToMenus(int32_t target) {
  return target == cGame::kStateMainMenu || target == cGame::kStateMissionSelect ||
         target == cGame::kStatePromotion;
}

}  // namespace

void cGame::startLoading(int32_t kind) {
  cGame_Statics* g = GameStatics("cGame::startLoading");
  if (!g) return;
  g->loadingDone = 0;
  g->loadingActive = 1;
  g->loadingStep = 0;
  g->loadingKind = kind;
  switch (kind) {
    case kLoadMenus:
      g->loadingStepCount = kMenusStepCount;
      g->loadingToMenus = 1;
      break;
    case kLoadLevel:
      // The menus' background and art make room for the level's; the
      // player's hurt flag is the world's, cleared with the player.
      if (g->imageTable) g->imageTable->Set(kImageSlotBackground, nullptr);
      if (g->spriteTable) g->spriteTable->Set(kSpriteSlotMenuArt, nullptr);
      g->loadingStepCount = kLevelStepCount;
      g->loadingToMenus = 0;
      break;
    case kLoadToMenus:
      g->loadingStepCount = kToMenusStepCount;
      g->loadingToMenus = ReturnsToMenus(g->loadingTargetState) ? 1 : 0;
      break;
    default:
      // A reload keeps the counts of the load it repeats.
      break;
  }
  g->loadingScreenVisible = 1;
  g->loadingClearsScreen = 1;
}

int32_t cGame::finishLoading() {
  cGame_Statics* g = GameStatics("cGame::finishLoading");
  if (!g) return 0;
  int32_t confirmed = 0;
  if (g->loadingActive && g->loadingDone &&
      (g->loadingTitleKind == 0 || isKeyPressed(kKeyDigit0 + 5) || isKeyPressed(kKeyFire))) {
    g->pauseCooldown = kPauseCooldownFrames;
    requestState(g->loadingTargetState);
    g->loadingActive = 0;
    g->loadingTargetState = -1;
    confirmed = 1;
  }
  // No key pressed while loading reaches the next screen.
  resetKeys();
  return confirmed;
}

void cGame::unpackTileAttributes(ByteArray* bytes) {
  cGame_Statics* g = GameStatics("cGame::unpackTileAttributes");
  if (!g || !bytes) return;
  const int32_t n = bytes->ElementCount();
  ByteArray* attributes = NewByteArray(2 * n);
  g->tileAttributes = attributes;
  if (!attributes) return;
  for (int32_t j = 0; j < n; ++j) {
    const int32_t b = bytes->Get(j);
    attributes->Set(2 * j, static_cast<int8_t>((b >> 4) & 15));
    attributes->Set(2 * j + 1, static_cast<int8_t>(b & 15));
  }
}

// The channel sound engine that keeps sound data is never switched on, so
// there is no sound data to release.
void cGame::releaseSound(int32_t) {}
