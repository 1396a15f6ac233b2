// The main menu (state 6): continue, new game, mission select, the
// promotion, options, help, information and quit, with the overwrite and
// quit questions.

#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/menu_screen_support.h"
#include "game/promotion.h"
#include "sound_names.h"
#include "text_names.h"

namespace ui = interface_numbers;
namespace ms = menu_screens;

namespace {

// Passed to both PaintTitledList and PaintListFrame, so the list and its swinging frame stay
// aligned.
constexpr int32_t kListY = 160;
constexpr int32_t kReplayedLevel = 6;

MayThrow<void> Enter() {
  RT_ENTRY();
  enum : int32_t { S_music };
  cGame_Statics* g = GameStatics("main menu");
  if (!g) return {};
  // A checkpoint left pending would make the next loadLevel restore it instead of starting the
  // level over.
  g->checkpointPending = 0;
  g->saveOnNextLevelLoad = 0;
  cGame::setSoftKeys(ui::kSoftKeyNone, ui::kTextConfirm, 0);
  // The flag is cleared only when the music is really started; with the sound off it stays set,
  // and a later entry with the sound on plays it.
  if (g->menuMusicPending && g->soundOn) {
    g->menuMusicPending = 0;
    RT_CALL(S_music, cGame::playSound(1, kSound_MenuMusic, false), kThrown);
  }
  cGame::openMenu();
  return {};
}

// Handles the answer to whichever question was open, told apart by its text number. The answered
// flag is cleared first so that one answer acts once. Update has already checked menuSelections,
// which is used here without a test.
void Answered(cGame_Statics* g, CvLib_Statics* c) {
  g->popupAnswered = 0;
  const bool yes = g->popupChoice == ms::kAnswerYes;
  if (yes && g->popupTextId == kText_QuitQuestion) {
    c->runState = CvLib::kRunStateEnded;
  } else if (yes && g->popupTextId == kText_OverwriteQuestion) {
    g->menuSelections->Set(ms::kSlotDifficulty, 1);
    g->menuMode = 0;
    cGame::requestState(cGame::kStateDifficulty);
  } else {
    // Any other answer stays in the menu, and the forced repaint makes Paint draw the whole list
    // again where the popup was.
    g->forceRepaint = 1;
  }
}

// The entry is the text number of the selected label, not its row, so the cases do not depend on
// the order of the list.
MayThrow<void> Select(cGame_Statics* g, int32_t entry) {
  RT_ENTRY();
  enum : int32_t { S_save };
  switch (entry) {
    case kText_Continue: {
      const int32_t level = cGame::getContinueLevel();
      // Set on every continue, so a replay mode from an earlier game is cleared: level 6 gives 1,
      // level 5 gives 0.
      g->replayMode = level == kReplayedLevel ? 1 : 0;
      g->levelIndex = level;
      ms::StartLoadingTheLevel();
      break;
    }
    case kText_NewGame:
      // A nonzero difficulty asks before overwriting, and the work is then done in Answered with
      // menuMode 0. With difficulty 0 the difficulty screen opens at once with menuMode 1.
      if (g->difficulty != 0) {
        cGame::showQuestionPopup(kText_OverwriteQuestion, 0, true);
      } else {
        g->menuSelections->Set(ms::kSlotDifficulty, 1);
        g->menuMode = 1;
        cGame::requestState(cGame::kStateDifficulty);
      }
      break;
    case kText_MissionSelect:
      g->menuSelections->Set(ms::kSlotMissionSelect, 0);
      cGame::requestState(cGame::kStateMissionSelect);
      break;
    // Three labels lead to the same promotion screen. The visited flag is set before saveGame
    // runs, so the save is made with it already in place.
    case kText_Extras:
    case kText_ExtrasMoreGames:
    case kText_ExtrasNews:
      cGame::requestState(cGame::kStatePromotion);
      g->promotionVisited = 1;
      RT_CALL(S_save, cGame::saveGame(), kThrown);
      break;
    case kText_Options:
      g->menuSelections->Set(ms::kSlotOptions, 0);
      cGame::requestState(cGame::kStateOptions);
      break;
    case kText_Help:
      cGame::requestState(cGame::kStateHelp);
      break;
    case kText_Information:
      cGame::requestState(cGame::kStateInformation);
      break;
    case kText_Quit:
      cGame::showQuestionPopup(kText_QuitQuestion, 0, true);
      break;
    default:
      break;
  }
  return {};
}

MayThrow<void> Update() {
  RT_ENTRY();
  enum : int32_t { S_cheat, S_select };
  cGame_Statics* g = GameStatics("main menu");
  CvLib_Statics* c = CvLibStatics("main menu");
  if (!g || !c || !g->menuSelections) return {};
  // An answer uses up the whole update, so the key that gave it cannot also select a menu entry in
  // the same frame. A recognised cheat code ends the update early in the same way.
  if (g->popupAnswered) {
    Answered(g, c);
    return {};
  }
  int32_t cheat = 0;
  RT_ASSIGN(cheat, S_cheat, cGame::checkCheatCodes(), kThrown);
  if (cheat) return {};
  cGame::handleMenuKeys();
  if (ms::IsConfirmKey(ms::ReleasedKey())) RT_CALL(S_select, Select(g, ms::SelectedEntry()), kThrown);
  return {};
}

// The whole menu on a forced repaint, and every frame while the promotion's
// banner may blink; the swinging frame every frame.
MayThrow<void> Paint(javax_microedition_lcdui_Graphics* gr) {
  RT_ENTRY();
  enum : int32_t { S_list };
  cGame_Statics* g = GameStatics("main menu");
  CvLib_Statics* c = CvLibStatics("main menu");
  if (!g || !c) return {};
  if (g->forceRepaint || c->resumed || PromotionAvailable()) {
    RT_CALL(S_list, ms::PaintTitledList(gr, kText_MainMenuTitle, kListY), kThrown);
    // Cleared only after the list is drawn, so a request made since the last paint is served once
    // and later frames redraw just the frame.
    g->forceRepaint = 0;
  }
  ms::PaintListFrame(gr, kListY);
  return {};
}

}  // namespace

MayThrow<void> cGame::handleMainMenuState(cGame*, int32_t message) {
  RT_ENTRY();
  enum : int32_t { S_enter, S_update, S_paint };
  cGame_Statics* g = GameStatics("main menu");
  CvLib_Statics* c = CvLibStatics("main menu");
  if (!g || !c) return {};
  switch (message) {
    case kMessageEnter:
      RT_CALL(S_enter, Enter(), kThrown);
      break;
    case kMessageUpdate:
      RT_CALL(S_update, Update(), kThrown);
      break;
    case kMessagePaint:
      RT_CALL(S_paint, Paint(c->currentGraphics), kThrown);
      break;
    case kMessageLeave:
      // Keeps the highlighted row in the main menu's own slot, since menuSelection is the current
      // menu's selection and the next screen may change it.
      if (g->menuSelections) g->menuSelections->Set(ms::kSlotMainMenu, g->menuSelection);
      break;
    default:
      break;
  }
  return {};
}
