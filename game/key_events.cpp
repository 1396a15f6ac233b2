// The timed key event of the mission script: a digit key shown over the
// player on a black screen, to be pressed before the script ends the event;
// the outcome plays one of two cinematics and shows its mark a moment.
#include "framework/asprite.h"
#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "world/entity.h"

namespace {

constexpr int32_t kFirstKeyEvent = 1;
constexpr int32_t kLastKeyEvent = 9;
// The interface sprite's animations: a key event's key from 18, its outcome.
constexpr int32_t kKeyAnimBase = 17;
constexpr int32_t kHitAnim = 29;
constexpr int32_t kMissAnim = 30;
constexpr int32_t kResultMs = 1500;
constexpr int32_t kModeCinematicGroup = 2;
constexpr int32_t kCinematicOpcode = 100;
constexpr int32_t kPlayOnce = 0;
constexpr int32_t kAnimRise = 96;
// The player's skin: palettes past the three of the palette variant.
constexpr int32_t kSkinPaletteShift = 3;

// The key-event animation advanced and drawn 96 pixels over the player.
void ShowAnimation(cGame_Statics* g, CvLib_Statics* c, const Entity* player) {
  CvLibPlayer* a = g->keyEventAnimation;
  if (!a || !player) return;
  a->x = player->screenX;
  a->y = player->screenY - kAnimRise;
  a->update(c->frameTimeMs);
  a->render();
}

bool HasImages(const ASprite* sprite, int32_t palette) {
  const ObjectArray* cache = sprite->imageCache;
  return cache && palette >= 0 && palette < cache->ElementCount() && cache->Get(palette) != nullptr;
}

// The player alone, in the palette and module mapping of its skin. A skin
// palette the level did not build images for would draw nothing: the
// player then keeps the palette the world drew him in.
void PaintPlayerAlone(const cGame_Statics* g, const Entity* player) {
  CvLibPlayer* body = player ? player->animPlayer : nullptr;
  ASprite* sprite = body ? body->sprite : nullptr;
  if (!sprite) return;
  const int32_t mapping = sprite->getCurrentMapping();
  const int32_t skin = player->variant / 10 + (g->paletteVariant ? 0 : kSkinPaletteShift);
  if (HasImages(sprite, skin)) sprite->setPalette(skin);
  sprite->setCurrentMapping(player->variant % 10);
  body->flags = player->flags & Entity::kFlagMirrored;
  body->x = player->screenX;
  body->y = player->screenY;
  body->render();
  sprite->setCurrentMapping(mapping);
}

}  // namespace

void cGame::startKeyEvent(int32_t number) {
  cGame_Statics* g = GameStatics("cGame::startKeyEvent");
  if (!g || number < kFirstKeyEvent || number > kLastKeyEvent) return;
  g->keyEventActive = 1;
  g->keyEventSucceeded = 0;
  g->keyEventNumber = number;
  if (g->keyEventAnimation) g->keyEventAnimation->setAnim(number + kKeyAnimBase, -1);
}

MayThrow<void> cGame::endKeyEvent(int32_t hitCinematic, int32_t missCinematic) {
  RT_ENTRY();
  enum : int32_t { S_stop, S_end, S_play };
  cGame_Statics* g = GameStatics("cGame::endKeyEvent");
  if (!g) return {};
  g->keyEventActive = 0;
  if (g->inGameMode == kModeCinematicGroup) {
    RT_CALL(S_stop, stopCinematicGroup(), kThrown);
    RT_CALL(S_end, endCutscene(), kThrown);
  }
  const bool hit = g->keyEventSucceeded != 0;
  if (hit) g->keyEventSucceeded = 0;
  if (g->keyEventAnimation) g->keyEventAnimation->setAnim(hit ? kHitAnim : kMissAnim, -1);
  g->keyEventDisplayMs = kResultMs;
  RT_CALL(S_play, executeScriptCommand(kCinematicOpcode, kPlayOnce, hit ? hitCinematic : missCinematic, -1, -1),
          kThrown);
  return {};
}

void cGame::updateKeyEvent() {
  cGame_Statics* g = GameStatics("cGame::updateKeyEvent");
  if (!g || g->keyEventNumber <= 0) return;
  if (getReleasedKey() != g->keyEventNumber + kKeyDigit0) return;
  g->keyEventSucceeded = 1;
  g->keyEventActive = 0;
}

void cGame::paintKeyEvent() {
  cGame_Statics* g = GameStatics("cGame::paintKeyEvent");
  CvLib_Statics* c = CvLibStatics("cGame::paintKeyEvent");
  javax_microedition_lcdui_Graphics* gr = c ? c->currentGraphics : nullptr;
  if (!g || !gr) return;
  if (g->keyEventActive) {
    gr->setColor(0);
    gr->fillRect(0, 0, c->screenWidth, c->screenHeight);
    // The black covers the HUD, which draws only what changed.
    g->hudDirty = -1;
    PaintPlayerAlone(g, g->player);
    ShowAnimation(g, c, g->player);
    g->keyEventDisplayMs = 0;
    return;
  }
  if (g->keyEventDisplayMs <= 0) return;
  g->keyEventDisplayMs -= c->frameTimeMs;
  ShowAnimation(g, c, g->player);
}
