// The field report (state 23) between a mission and the next load: the
// mission's heading over the stopped game, the reward of the missions that
// pay one, and a blinking prompt; the game is saved on the way in.

#include <algorithm>

#include "framework/asprite.h"
#include "framework/cvlib_player.h"
#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/menu_screen_support.h"
#include "game/widgets.h"
#include "classlib/support/string_constant_lookup.h"
#include "runtime/new_object.h"
#include "string_constant_names.h"
#include "text_names.h"
#include "world/entity.h"

namespace ui = interface_numbers;
namespace ms = menu_screens;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr int32_t kRewardSprite = 2;
constexpr int32_t kRewardAnim = 17;
constexpr int32_t kRewardX = 142;
constexpr int32_t kRewardY = 135;
constexpr int32_t kRewardTextX = 172;
constexpr int32_t kReward = 100;
constexpr int32_t kCurrencyMax = 999;
constexpr int32_t kGrenadeSlot = 2;
constexpr int32_t kPanelFrame = 115;
constexpr int32_t kPanelY = 110;
constexpr int32_t kTitleY = 80;
constexpr int32_t kHeadingY = 100;
constexpr int32_t kFirstHeadingText = 198;
constexpr int32_t kPromptBlinkBit = 256;
constexpr int32_t kAnchorTopCentre = 17;
constexpr int32_t kAnchorCentre = 3;

// Returns null when the world's statics or its sprite table are absent, or the table is too short
// to hold slot 2. The caller then goes without the animation.
ASprite* RewardSprite() {
  Entity_Statics* w = EntityStatics("briefing");
  if (!w || !w->levelSprites || kRewardSprite >= w->levelSprites->ElementCount()) return nullptr;
  return static_cast<ASprite*>(w->levelSprites->Get(kRewardSprite));
}

// The animation is optional but the payment is not: the currency rises even when the sprite or the
// player object cannot be had. Called once per entry, since each call pays again.
void StartReward(cGame_Statics* g) {
  ASprite* sprite = RewardSprite();
  CvLibPlayer* anim = sprite ? New<CvLibPlayer>() : nullptr;
  if (anim) {
    anim->_init_(sprite, kRewardX, kRewardY);
    anim->setAnim(kRewardAnim, 0);
    g->rewardAnimation = anim;
  }
  // The sum is capped at 999, so 850 becomes 950 but 950 becomes 999 rather than 1050. The
  // displayed amount is set to match at once.
  g->currency = std::min(g->currency + kReward, kCurrencyMax);
  g->displayedCurrency = g->currency;
}

// The reward and the grenade count are put in place before the save, so the stored record is made
// from the updated values. Moving the save up would store the currency without the reward.
MayThrow<void> Enter(cGame_Statics* g) {
  RT_ENTRY();
  enum : int32_t { S_save };
  cGame::setSoftKeys(ui::kSoftKeyNone, kText_SoftStart, 1);
  if (cGame::isRewardMission()) StartReward(g);
  // The player's grenade total is copied to slot 2 of the stock only if both arrays exist and the
  // stock has that slot; otherwise the stock stays as it was.
  if (g->player && g->player->grenades && g->weaponStock && kGrenadeSlot < g->weaponStock->ElementCount()) {
    g->weaponStock->Set(kGrenadeSlot, g->player->grenades->Get(Entity::kWeaponTotal));
  }
  // The flag tells the save it is the mission's; it is not left for the
  // next level's load, which would save the same record again.
  g->saveOnNextLevelLoad = 1;
  RT_CALL(S_save, cGame::saveGame(), kThrown);
  g->saveOnNextLevelLoad = 0;
  return {};
}

void Update(cGame_Statics* g, CvLib_Statics* c) {
  // One of the three keys is enough: fire, digit 5 or the left soft key. The state change is
  // requested first, and the animation still advances in the same update.
  if (CvLib::isKeyHeld(CvLib::kKeyFire) || CvLib::isKeyHeld(CvLib::kKeyDigit0 + 5) ||
      CvLib::isKeyHeld(CvLib::kKeyLeftSoft)) {
    cGame::requestState(cGame::kStateLoading);
  }
  // Advancing by the frame time ties the animation's speed to elapsed time and not to the number
  // of updates.
  if (cGame::isRewardMission() && g->rewardAnimation) g->rewardAnimation->update(c->frameTimeMs);
}

void Paint(cGame* canvas, cGame_Statics* g, CvLib_Statics* c, Graphics* gr) {
  const int32_t cx = c->screenWidth / 2;
  cGame::paintInGame(canvas);
  gr->setColor(0);
  // This fill covers the full screen, so the panel, texts and reward must be drawn after it.
  gr->fillRect(0, 0, c->screenWidth, c->screenHeight);
  if (ASprite* sprite = SpriteAt(ui::kInterfaceSprite)) sprite->paintFrame(gr, kPanelFrame, cx, kPanelY, 0);
  cGame::drawText(ui::kTextFont, ui::kPaletteHighlighted, TextOrFallback(kText_BriefingTitle), cx, kTitleY,
                  kAnchorTopCentre);
  // Heading texts lie in a row by mission index: mission 3 uses text 198 + 3 = 201. A new mission
  // needs its heading at the matching place.
  cGame::drawText(ui::kSmallFont, ui::kPalettePlain, TextOrFallback(kFirstHeadingText + g->missionIndex), cx,
                  kHeadingY, kAnchorTopCentre);
  // The reward text does not depend on the animation, so it shows even when no sprite was found.
  if (cGame::isRewardMission()) {
    if (g->rewardAnimation) g->rewardAnimation->render();
    cGame::drawText(ui::kSmallFont, ui::kPalettePromotion, LibraryStringConstant(kStr_RewardText), kRewardTextX,
                    kRewardY, kAnchorCentre);
  }
  if (ms::ClockBitSet(kPromptBlinkBit)) {
    // Integer arithmetic puts the prompt 10 pixels above three quarters of the height: 320 gives
    // 240 - 10 = 230.
    cGame::drawText(ui::kTextFont, ui::kPalettePlain, TextOrFallback(kText_PressFire), cx,
                    c->screenHeight * 3 / 4 - 10, kAnchorTopCentre);
  }
}

}  // namespace

MayThrow<void> cGame::handleBriefingState(cGame* canvas, int32_t message) {
  RT_ENTRY();
  enum : int32_t { S_enter };
  cGame_Statics* g = GameStatics("briefing");
  CvLib_Statics* c = CvLibStatics("briefing");
  if (!g || !c) return {};
  switch (message) {
    case kMessageEnter:
      RT_CALL(S_enter, Enter(g), kThrown);
      break;
    case kMessageUpdate:
      Update(g, c);
      break;
    case kMessagePaint:
      // Without a current graphics object there is nothing to draw on, so the paint message is
      // dropped.
      if (c->currentGraphics) Paint(canvas, g, c, c->currentGraphics);
      break;
    case kMessageLeave:
      // Clearing the reference lets the collector reclaim the animation. It also keeps an old one
      // from showing on a later visit, since StartReward leaves the field alone when it finds no
      // sprite.
      g->rewardAnimation = nullptr;
      break;
    default:
      break;
  }
  return {};
}
