// The pause menu (state 10) over the stopped game, with its panel of money,
// stock and relics: resume, sound, help, restart, abandon and quit; and the
// sound setting over the paused game (12).

#include <iterator>

#include "framework/asprite.h"
#include "game/cgame.h"
#include "game/game_sound.h"
#include "game/interface_numbers.h"
#include "game/menu_lists.h"
#include "game/menu_screen_support.h"
#include "game/mission_tables.h"
#include "game/save_record_layout.h"
#include "game/widgets.h"
#include "game/world_link.h"
#include "sound_names.h"
#include "text_names.h"
#include "world/entity.h"

namespace ui = interface_numbers;
namespace ms = menu_screens;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr int32_t kPauseRows = 5;
constexpr int32_t kPauseListY = 232;
constexpr int32_t kSoundListY = 234;
constexpr int32_t kSoundTitleX = 110;
constexpr int32_t kSoundTitleY = 160;
constexpr int32_t kAnchorTopCentre = 17;
constexpr int32_t kHudWeaponArea = 2;
constexpr int32_t kModeFromPause = 1;
constexpr int32_t kPauseMenuSound = kSound_SniperShot;

// A level outside the table gives kNoLevel. Enter reads a negative result as no restart and takes
// that entry off the menu.
int32_t RestartLevelOf(int32_t level) {
  const int32_t n = static_cast<int32_t>(std::size(mission_tables::kRestartLevels));
  return level >= 0 && level < n ? mission_tables::kRestartLevels[level] : mission_tables::kNoLevel;
}

// The saved money: bytes 24 to 27, big-endian.
int32_t SavedCurrency(const cGame_Statics* g) {
  if (!g->SaveRecord) return 0;
  uint32_t v = 0;
  // The cast to unsigned stops a byte of 0x80 or more from sign-extending over the bytes already
  // shifted in. Bytes 0, 0, 1, 44 give 300.
  for (int32_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(g->SaveRecord->Get(save_record::kCurrency + i));
  return static_cast<int32_t>(v);
}

void Enter(cGame_Statics* g) {
  cGame::setMenuList(ms::kSlotPause, menu_lists::kPause, static_cast<int32_t>(std::size(menu_lists::kPause)),
                     kPauseRows);
  cGame::setSoftKeys(ui::kTextCancel, ui::kTextConfirm, 0);
  // Back from the sound setting the sound was stopped already.
  if (g->previousGameState != cGame::kStatePauseSound && g->soundOn) StopGameSound();
  const WorldLink* world = GetWorldLink();
  // The write-back is optional: with no player, no world link or no function set in it, the step
  // is skipped.
  if (g->player && world && world->writeBackCurrentWeapon) world->writeBackCurrentWeapon();
  // Comes after setMenuList, since it takes an entry out of the list just set. A replay, or a
  // level with no restart level, offers no restart.
  if (g->replayMode || RestartLevelOf(g->levelIndex) < 0) cGame::removeMenuItem(kText_RestartMission, 1);
}

// The mission given up: the world emptied, the money and stock as the
// mission found them, back to the main menu.
void Abandon(cGame_Statics* g) {
  Entity::removeAll();
  // Puts the main menu's cursor back on its first row.
  g->menuSelections->Set(ms::kSlotMainMenu, 0);
  g->loadingTitleKind = cGame::kLoadingTitleTip;
  g->nextLoadingKind = cGame::kLoadToMenus;
  g->loadingTargetState = cGame::kStateMainMenu;
  g->currency = SavedCurrency(g);
  // The shown amount follows at once, so that the drop back to the saved money is not taken for a
  // change to flash.
  g->displayedCurrency = g->currency;
  Entity_Statics* w = EntityStatics("abandon");
  // The stock is put back only from a copy marked valid, and only as far as the shorter of the two
  // arrays reaches. Otherwise it stays as it is.
  if (w && w->ammoStockCopyValid && w->ammoStock && w->ammoStockCopy) {
    for (int32_t i = 0; i < w->ammoStock->ElementCount() && i < w->ammoStockCopy->ElementCount(); ++i) {
      w->ammoStock->Set(i, w->ammoStockCopy->Get(i));
    }
  }
  // Loading is requested last, when its title, kind and target state are all set.
  cGame::requestState(cGame::kStateLoading);
}

void Restart(cGame_Statics* g) {
  // The level changes first because the mission cursor below is looked up from the new one. An
  // index outside the mission table puts the cursor on 0.
  g->levelIndex = RestartLevelOf(g->levelIndex);
  g->missionCursor = g->levelIndex >= 0 && g->levelIndex < static_cast<int32_t>(std::size(mission_tables::kMissions))
                         ? mission_tables::kMissions[g->levelIndex].level
                         : 0;
  g->loadingTitleKind = cGame::kLoadingTitleTip;
  g->nextLoadingKind = cGame::kLoadReload;
  g->loadingTargetState = cGame::kStatePlay;
  // Both checkpoint fields are cleared, so that nothing pending from this attempt goes into the
  // reloaded level.
  g->checkpointPending = 0;
  g->checkpointCinematic = 0;
  cGame::requestState(cGame::kStateLoading);
}

// Back to play: neither weapon goes on firing from before the pause.
void Resume(cGame_Statics* g) {
  if (Entity* p = g->player) {
    for (WeaponState* w : {p->weapon, p->grenades}) {
      if (w) w->Set(Entity::kWeaponLastShot, 0);
    }
  }
  cGame::requestState(cGame::kStatePlay);
}

void Answered(cGame_Statics* g, CvLib_Statics* c) {
  // Cleared before anything else, so that one answer is acted on once. The popup's text id tells
  // which question it belonged to.
  g->popupAnswered = 0;
  const bool yes = g->popupChoice == ms::kAnswerYes;
  if (yes && g->popupTextId == kText_AbandonQuestion) {
    Abandon(g);
  } else if (yes && g->popupTextId == kText_RestartQuestion) {
    Restart(g);
  } else if (yes && g->popupTextId == kText_QuitQuestion) {
    c->runState = CvLib::kRunStateEnded;
  } else {
    // A refusal changes no state, but the popup has been drawn over the screen, so the panel must
    // be painted again in full.
    g->forceRepaint = 1;
  }
}

void Update(cGame_Statics* g, CvLib_Statics* c) {
  // An answer takes the whole update: the return keeps the key that gave it from also working the
  // list below.
  if (g->popupAnswered) {
    Answered(g, c);
    return;
  }
  cGame::handleMenuKeys();
  const int32_t k = ms::ReleasedKey();
  if (ms::IsBackKey(k)) {
    cGame::requestState(cGame::kStatePlay);
    return;
  }
  if (!ms::IsConfirmKey(k)) return;
  // The entry is known by its text id and not by its row, so the cases still hold when Enter has
  // removed the restart row.
  switch (ms::SelectedEntry()) {
    case kText_Sound:
      // Opens the sound list on the present setting: row 0 for on, row 1 for off.
      g->menuSelections->Set(ms::kSlotSound, g->soundOn ? 0 : 1);
      // With this mode the sound screen acts on the chosen entry and draws its title; in another
      // mode a confirm only goes back.
      g->menuMode = kModeFromPause;
      cGame::requestState(cGame::kStatePauseSound);
      break;
    case kText_AbandonMission:
      cGame::showQuestionPopup(kText_AbandonQuestion, 0, true);
      break;
    case kText_Help:
      cGame::requestState(cGame::kStateHelp);
      break;
    case kText_RestartMission:
      cGame::showQuestionPopup(kText_RestartQuestion, 0, true);
      break;
    case kText_Quit:
      cGame::showQuestionPopup(kText_QuitQuestion, 0, true);
      break;
    case kText_Resume:
      Resume(g);
      break;
    default:
      break;
  }
}

// The stopped game under black, then the panel, on a forced repaint.
void PaintPaused(cGame* canvas, cGame_Statics* g, CvLib_Statics* c, Graphics* gr) {
  cGame::paintInGame(canvas);
  gr->setColor(0);
  gr->fillRect(0, 0, c->screenWidth, c->screenHeight);
  // The panel is left out while a question stands over the screen; Answered forces a new repaint
  // when the answer is no.
  if (!g->popupVisible) cGame::paintPausePanel(gr);
  g->forceRepaint = 0;
}

MayThrow<void> SoundUpdate(cGame_Statics* g) {
  RT_ENTRY();
  enum : int32_t { S_on, S_play, S_off };
  cGame::handleMenuKeys();
  const int32_t k = ms::ReleasedKey();
  const bool confirm = ms::IsConfirmKey(k);
  if (confirm && g->menuMode == kModeFromPause) {
    const int32_t entry = ms::SelectedEntry();
    if (entry == kText_SoundOn) {
      // The setting is kept before the sample shot is asked for. If a call throws, the function
      // leaves with kThrown and the screen does not change.
      RT_CALL(S_on, cGame::keepSoundSetting(true), kThrown);
      RT_CALL(S_play, cGame::playSound(1, kPauseMenuSound, false), kThrown);
    } else if (entry == kText_SoundOff) {
      RT_CALL(S_off, cGame::keepSoundSetting(false), kThrown);
    }
  }
  // Confirm and back both return to the pause menu; only confirm can have changed the setting.
  if (confirm || ms::IsBackKey(k)) cGame::requestState(cGame::kStatePauseMenu);
  return {};
}

}  // namespace

MayThrow<void> cGame::handlePauseMenuState(cGame* canvas, int32_t message) {
  cGame_Statics* g = GameStatics("pause menu");
  CvLib_Statics* c = CvLibStatics("pause menu");
  if (!g || !c || !g->menuSelections) return {};
  switch (message) {
    case kMessageEnter:
      Enter(g);
      break;
    case kMessageUpdate:
      Update(g, c);
      break;
    case kMessagePaint:
      if (!c->currentGraphics) break;
      // The costly full repaint runs only when forced or when the application has just come back.
      // Other paints draw the list alone, and not even that under a popup.
      if (g->forceRepaint || c->resumed) PaintPaused(canvas, g, c, c->currentGraphics);
      if (!g->popupVisible) paintScrollList(c->currentGraphics, kPauseListY);
      break;
    case kMessageLeave:
      g->menuSelections->Set(ms::kSlotPause, g->menuSelection);
      // The black fill also covered the HUD's band, which paintHud redraws only when this bit is
      // set.
      g->hudDirty |= kHudWeaponArea;
      break;
    default:
      break;
  }
  return {};
}

MayThrow<void> cGame::handlePauseSoundState(cGame* canvas, int32_t message) {
  RT_ENTRY();
  enum : int32_t { S_update };
  cGame_Statics* g = GameStatics("sound over pause");
  CvLib_Statics* c = CvLibStatics("sound over pause");
  if (!g || !c || !g->menuSelections) return {};
  switch (message) {
    case kMessageEnter:
      setMenuList(ms::kSlotSound, menu_lists::kSound, static_cast<int32_t>(std::size(menu_lists::kSound)),
                  kPauseRows);
      setSoftKeys(ui::kTextCancel, ui::kTextConfirm, 0);
      break;
    case kMessageUpdate:
      RT_CALL(S_update, SoundUpdate(g), kThrown);
      break;
    case kMessagePaint: {
      Graphics* gr = c->currentGraphics;
      if (!gr) break;
      // Does the same full repaint as the pause menu, but with no popup to consider, so the panel
      // is painted each time.
      if (g->forceRepaint || c->resumed) {
        paintInGame(canvas);
        gr->setColor(0);
        gr->fillRect(0, 0, c->screenWidth, c->screenHeight);
        paintPausePanel(gr);
        g->forceRepaint = 0;
      }
      paintScrollList(gr, kSoundListY);
      if (g->menuMode == kModeFromPause) {
        drawText(ui::kTextFont, ui::kPalettePlain, TextOrFallback(kText_Sound), kSoundTitleX, kSoundTitleY,
                 kAnchorTopCentre);
      }
      break;
    }
    case kMessageLeave:
      g->menuSelections->Set(ms::kSlotSound, g->menuSelection);
      break;
    default:
      break;
  }
  return {};
}
