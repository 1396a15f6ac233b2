// The settings screens of the menus: options (state 8) with the progress
// reset, the sound setting (9) and the difficulty (14), which also starts a
// new game.

#include <iterator>

#include "framework/asprite.h"
#include "game/cgame.h"
#include "game/game_sound.h"
#include "game/interface_numbers.h"
#include "game/menu_lists.h"
#include "game/menu_screen_support.h"
#include "game/widgets.h"
#include "runtime/local_roots.h"
#include "sound_names.h"
#include "text_names.h"

namespace ui = interface_numbers;
namespace ms = menu_screens;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// The three settings screens follow one pattern: entering copies a constant list and sets the soft
// keys, updating moves the cursor and acts on a confirmed entry, and leaving stores the selection
// in the screen's slot. Options and difficulty deal with an answered popup before they look at any
// key. The screen that opens sound or difficulty sets menuMode first, since it decides what a
// confirm does, which title appears and where back leads. Handlers change state by request.
constexpr int32_t kListRows = 7;
constexpr int32_t kListY = 160;
constexpr int32_t kDifficultyListY = 185;
constexpr int32_t kDifficultyAboutWidth = 150;
constexpr int32_t kDifficultyAboutY = 114;
constexpr int32_t kTitleY = 77;
constexpr int32_t kMenuPanelFrame = 75;
constexpr int32_t kMenuPanelY = 155;
constexpr int32_t kAnchorCentre = 3;
constexpr int32_t kNewGameByte = 55;
// How the sound or difficulty screen was entered.
constexpr int32_t kModeFromMenus = 1;
constexpr int32_t kModeChangeDifficulty = 2;

// The length comes from the array's type, so the count passed on cannot differ from the table.
template <size_t N>
void OpenList(int32_t slot, const int32_t (&items)[N]) {
  cGame::setMenuList(slot, items, static_cast<int32_t>(N), kListRows);
  cGame::setSoftKeys(ui::kTextCancel, ui::kTextConfirm, 0);
}

void StoreSelection(int32_t slot) {
  cGame_Statics* g = GameStatics("settings screens");
  if (g && g->menuSelections) g->menuSelections->Set(slot, g->menuSelection);
}

// A list screen painted whole when forced or resumed, its frame every frame.
MayThrow<void> PaintList(Graphics* gr, int32_t title) {
  RT_ENTRY();
  enum : int32_t { S_list };
  cGame_Statics* g = GameStatics("settings screens");
  CvLib_Statics* c = CvLibStatics("settings screens");
  if (!g || !c) return {};
  if (g->forceRepaint || c->resumed) {
    RT_CALL(S_list, ms::PaintTitledList(gr, title, kListY), kThrown);
    // Cleared once the list has been painted, so a paint that throws leaves the repaint still due.
    g->forceRepaint = 0;
  }
  ms::PaintListFrame(gr, kListY);
  return {};
}

// ------------------------------------------------------------------ options

MayThrow<void> OptionsAnswered(cGame_Statics* g) {
  RT_ENTRY();
  enum : int32_t { S_reset };
  // Cleared first so that an answer is handled once; the message opened below gets an answer of
  // its own.
  g->popupAnswered = 0;
  g->forceRepaint = 1;
  // Two popups follow each other: yes to the question resets the progress and shows the message,
  // and closing that leads to the main menu. Any other answer to the question matches neither
  // test, so the options are simply repainted.
  if (g->popupTextId == kText_ResetQuestion && g->popupChoice == ms::kAnswerYes) {
    RT_CALL(S_reset, cGame::resetProgressKeepSettings(), kThrown);
    cGame::showMessagePopup(kText_ResetDone);
  } else if (g->popupTextId == kText_ResetDone) {
    // Lets the main menu open on its first entry after the reset.
    g->menuSelections->Set(ms::kSlotMainMenu, 0);
    cGame::requestState(cGame::kStateMainMenu);
  }
  return {};
}

MayThrow<void> OptionsUpdate() {
  RT_ENTRY();
  enum : int32_t { S_answer };
  cGame_Statics* g = GameStatics("options");
  // OptionsAnswered uses menuSelections without a check of its own and relies on this one.
  if (!g || !g->menuSelections) return {};
  if (g->popupAnswered) {
    RT_CALL(S_answer, OptionsAnswered(g), kThrown);
    // The keys of this frame are left alone, so the key that answered the popup cannot confirm an
    // entry as well.
    return {};
  }
  cGame::handleMenuKeys();
  const int32_t k = ms::ReleasedKey();
  if (ms::IsBackKey(k)) {
    cGame::requestState(cGame::kStateMainMenu);
    return {};
  }
  if (!ms::IsConfirmKey(k)) return {};
  switch (ms::SelectedEntry()) {
    case kText_Sound:
      // The cursor starts on the current setting.
      g->menuSelections->Set(ms::kSlotSound, g->soundOn ? 0 : 1);
      g->menuMode = kModeFromMenus;
      cGame::requestState(cGame::kStateSound);
      break;
    case kText_Difficulty:
      // Difficulties 1 to 3 become rows 0 to 2. A difficulty of 0 would store -1, which opening
      // the list turns into the first row.
      g->menuSelections->Set(ms::kSlotDifficulty, g->difficulty - 1);
      // The mode has to be set before the request, because the difficulty screen uses it to tell a
      // change from a new game.
      g->menuMode = kModeChangeDifficulty;
      cGame::requestState(cGame::kStateDifficulty);
      break;
    case kText_ResetProgress:
      cGame::showQuestionPopup(kText_ResetQuestion, 0, true);
      break;
    default:
      break;
  }
  return {};
}

// -------------------------------------------------------------------- sound

MayThrow<void> SoundUpdate() {
  RT_ENTRY();
  enum : int32_t { S_play };
  cGame_Statics* g = GameStatics("sound");
  if (!g) return {};
  cGame::handleMenuKeys();
  const int32_t k = ms::ReleasedKey();
  const bool confirm = ms::IsConfirmKey(k);
  // In any other mode a confirm leaves the setting as it is and just leads back to the options.
  if (confirm && g->menuMode == kModeFromMenus) {
    const int32_t entry = ms::SelectedEntry();
    if (entry == kText_SoundOn) {
      // The flag is set before the menu music starts, and in the other branch cleared after the
      // sound has stopped, so it holds for as long as sound may be playing.
      cGame::storeSoundSetting(true);
      g->soundOn = 1;
      RT_CALL(S_play, cGame::playSound(1, kSound_MenuMusic, false), kThrown);
    } else if (entry == kText_SoundOff) {
      if (g->soundOn) StopGameSound();
      cGame::storeSoundSetting(false);
      g->soundOn = 0;
    }
  }
  // Confirming leaves the screen even when the chosen setting was already in force.
  if (confirm || ms::IsBackKey(k)) cGame::requestState(cGame::kStateOptions);
  return {};
}

// --------------------------------------------------------------- difficulty

// The difficulty's name in the message of a changed difficulty.
void ShowDifficultyChanged(cGame_Statics* g) {
  LocalRoots<1> roots;
  // The name is found by adding the difficulty to the title's text number, so the three names must
  // follow it directly: 56 + 2 gives text 58.
  String* message =
      CvLib::formatStringWith(TextOrFallback(kText_DifficultyChanged), TextOrFallback(kText_Difficulty + g->difficulty));
  // Rooted because nothing else here holds the new string while the popup is being set up.
  roots[0] = message;
  cGame::showMessagePopup_String(message);
}

MayThrow<void> StartNewGame(cGame_Statics* g) {
  RT_ENTRY();
  enum : int32_t { S_reset, S_save };
  // The choice is carried across the reset in a local and put back before saveGame, so the new
  // save holds it whatever the reset does to the field.
  const int32_t chosen = g->difficulty;
  g->levelIndex = 0;
  g->replayMode = 0;
  RT_CALL(S_reset, cGame::resetProgressKeepSettings(), kThrown);
  g->difficulty = chosen;
  // Cleared between the reset and the save, so that the stored record has the cleared byte.
  if (g->SaveRecord) g->SaveRecord->Set(kNewGameByte, 0);
  RT_CALL(S_save, cGame::saveGame(), kThrown);
  // Comes last, so no load is started if the reset or the save throws.
  ms::StartLoadingTheLevel();
  return {};
}

MayThrow<void> DifficultyUpdate() {
  RT_ENTRY();
  enum : int32_t { S_save, S_new };
  cGame_Statics* g = GameStatics("difficulty");
  if (!g || !g->menuSelections) return {};
  // The popup opened from this screen is the message about a changed difficulty, and closing it
  // leads back to the options.
  if (g->popupAnswered) {
    g->popupAnswered = 0;
    g->forceRepaint = 1;
    cGame::requestState(cGame::kStateOptions);
    return {};
  }
  cGame::handleMenuKeys();
  const int32_t k = ms::ReleasedKey();
  if (ms::IsConfirmKey(k)) {
    const int32_t entry = ms::SelectedEntry();
    // Keeps out the -1 of a missing selection, since the next line turns the text number into a
    // difficulty.
    if (entry < kText_DifficultyEasy || entry > kText_DifficultyHard) return {};
    // The three texts are consecutive: the first gives 1 and the last gives 3.
    g->difficulty = entry - kText_DifficultyEasy + 1;
    if (g->menuMode == kModeChangeDifficulty) {
      g->replayMode = 0;
      // Saving comes before the message, so the change is not announced if the save throws.
      RT_CALL(S_save, cGame::saveGame(), kThrown);
      ShowDifficultyChanged(g);
    } else {
      RT_CALL(S_new, StartNewGame(g), kThrown);
    }
  } else if (ms::IsBackKey(k)) {
    // A change was started from the options and returns there with the difficulty untouched;
    // backing out of a new game leads to the main menu instead.
    if (g->menuMode == kModeChangeDifficulty) {
      cGame::requestState(cGame::kStateOptions);
      return {};
    }
    // Backing out of a first new game leaves no game started; after the
    // overwrite question the old game's difficulty stays.
    if (g->menuMode == kModeFromMenus) g->difficulty = 0;
    g->menuSelections->Set(ms::kSlotMainMenu, 0);
    cGame::requestState(cGame::kStateMainMenu);
  }
  return {};
}

MayThrow<void> DifficultyPaint(Graphics* gr) {
  RT_ENTRY();
  enum : int32_t { S_list };
  cGame_Statics* g = GameStatics("difficulty");
  CvLib_Statics* c = CvLibStatics("difficulty");
  if (!g || !c) return {};
  if (g->forceRepaint || c->resumed) {
    // This repeats the steps of PaintTitledList because the explanation has to go between the
    // title and the list, which is centred lower for that reason.
    ms::PaintBackground(gr);
    if (!g->popupVisible) {
      const int32_t cx = c->screenWidth / 2;
      if (ASprite* sprite = SpriteAt(ui::kInterfaceSprite)) sprite->paintFrame(gr, kMenuPanelFrame, cx, kMenuPanelY, 0);
      const int32_t title = g->menuMode == kModeChangeDifficulty ? kText_Difficulty : kText_NewGame;
      cGame::drawText(ui::kTextFont, ui::kPalettePlain, TextOrFallback(title), cx, kTitleY, kAnchorCentre);
      if (ASprite* font = SpriteAt(ui::kTextFont)) {
        font->setPalette(ui::kPalettePlain);
        // The text is wrapped to 150 px and centred at y 114, between the title at 77 and the
        // first of the three rows at 170.
        font->drawPage(gr, font->wrapTextToString(TextOrFallback(kText_DifficultyAbout), kDifficultyAboutWidth), cx,
                       kDifficultyAboutY, kAnchorCentre);
      }
      RT_CALL(S_list, cGame::paintMenuList(gr, kDifficultyListY), kThrown);
    }
    g->forceRepaint = 0;
  }
  ms::PaintListFrame(gr, kDifficultyListY);
  return {};
}

}  // namespace

MayThrow<void> cGame::handleOptionsState(cGame*, int32_t message) {
  RT_ENTRY();
  enum : int32_t { S_update, S_paint };
  cGame_Statics* g = GameStatics("options");
  CvLib_Statics* c = CvLibStatics("options");
  if (!g || !c) return {};
  switch (message) {
    case kMessageEnter:
      OpenList(ms::kSlotOptions, menu_lists::kOptions);
      // This has to follow OpenList, which fills in the entries afresh without their disabled
      // bits. The entry stays visible but greyed, as there is no game whose difficulty could be
      // changed.
      if (g->difficulty == 0) removeMenuItem(kText_Difficulty, 0);
      break;
    case kMessageUpdate:
      RT_CALL(S_update, OptionsUpdate(), kThrown);
      break;
    case kMessagePaint:
      RT_CALL(S_paint, PaintList(c->currentGraphics, kText_Options), kThrown);
      break;
    case kMessageLeave:
      StoreSelection(ms::kSlotOptions);
      break;
    default:
      break;
  }
  return {};
}

MayThrow<void> cGame::handleSoundState(cGame*, int32_t message) {
  RT_ENTRY();
  enum : int32_t { S_update, S_paint };
  cGame_Statics* g = GameStatics("sound");
  CvLib_Statics* c = CvLibStatics("sound");
  if (!g || !c) return {};
  switch (message) {
    case kMessageEnter:
      OpenList(ms::kSlotSound, menu_lists::kSound);
      break;
    case kMessageUpdate:
      RT_CALL(S_update, SoundUpdate(), kThrown);
      break;
    case kMessagePaint:
      // The title is shown when the screen was opened from the options; in any other mode -1
      // leaves it out.
      RT_CALL(S_paint, PaintList(c->currentGraphics, g->menuMode == kModeFromMenus ? kText_Sound : -1), kThrown);
      break;
    case kMessageLeave:
      StoreSelection(ms::kSlotSound);
      break;
    default:
      break;
  }
  return {};
}

MayThrow<void> cGame::handleDifficultyState(cGame*, int32_t message) {
  RT_ENTRY();
  enum : int32_t { S_update, S_paint };
  // The game statics are not needed here, as the helpers fetch and check them on their own.
  CvLib_Statics* c = CvLibStatics("difficulty");
  if (!c) return {};
  switch (message) {
    case kMessageEnter:
      OpenList(ms::kSlotDifficulty, menu_lists::kDifficulty);
      break;
    case kMessageUpdate:
      RT_CALL(S_update, DifficultyUpdate(), kThrown);
      break;
    case kMessagePaint:
      RT_CALL(S_paint, DifficultyPaint(c->currentGraphics), kThrown);
      break;
    case kMessageLeave:
      StoreSelection(ms::kSlotDifficulty);
      break;
    default:
      break;
  }
  return {};
}
