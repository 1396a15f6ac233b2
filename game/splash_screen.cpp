// The splash (state 3): the boot picture with a blinking prompt. Reached
// from the menus' first load, it asks once whether to play with sound; a
// fire or 5 released afterwards goes on to the main menu.

#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/menu_screen_support.h"
#include "game/widgets.h"
#include "classlib/support/string_constant_lookup.h"
#include "sound_names.h"
#include "string_constant_names.h"
#include "text_names.h"

namespace ui = interface_numbers;
namespace ms = menu_screens;

namespace {

constexpr int32_t kAnchorCentre = 3;
constexpr int32_t kPromptX = 160;
constexpr int32_t kPromptY = 215;
constexpr int32_t kPromptBlinkBit = 512;
// The state that ran no screen before the splash: the unused 16 counts too.
constexpr int32_t kUnusedState = 16;

void Enter() {
  cGame_Statics* g = GameStatics("splash");
  if (!g) return;
  cGame::setSoftKeys(ui::kSoftKeyNone, ui::kSoftKeyNone, 0);
  if (g->previousGameState == cGame::kStateLoading || g->previousGameState == kUnusedState) {
    cGame::showQuestionPopup(kText_SoundQuestion, 0, false);
  }
}

MayThrow<void> Update() {
  RT_ENTRY();
  enum : int32_t { S_sound };
  cGame_Statics* g = GameStatics("splash");
  if (!g) return {};
  if (g->popupAnswered) {
    g->popupAnswered = 0;
    if (g->popupTextId == kText_SoundQuestion) {
      const bool on = g->popupChoice == ms::kAnswerYes;
      cGame::storeSoundSetting(on);
      g->soundOn = on ? 1 : 0;
      if (on) RT_CALL(S_sound, cGame::playSound(1, kSound_MenuMusic, false), kThrown);
    }
  }
  const int32_t k = ms::ReleasedKey();
  if (k == CvLib::kKeyFire || k == CvLib::kKeyDigit0 + 5) {
    g->menuSelections->Set(ms::kSlotMainMenu, 0);
    cGame::requestState(cGame::kStateMainMenu);
  }
  return {};
}

void Paint(javax_microedition_lcdui_Graphics* gr) {
  cGame_Statics* g = GameStatics("splash");
  if (!g) return;
  ms::PaintBackground(gr);
  if (!g->popupVisible && ms::ClockBitSet(kPromptBlinkBit)) {
    cGame::drawText(ui::kTextFont, ui::kPalettePromotion, LibraryStringConstant(kStr_PressAnyKey), kPromptX,
                    kPromptY, kAnchorCentre);
  }
}

}  // namespace

MayThrow<void> cGame::handleSplashState(cGame*, int32_t message) {
  RT_ENTRY();
  enum : int32_t { S_update };
  CvLib_Statics* c = CvLibStatics("splash");
  switch (message) {
    case kMessageEnter:
      Enter();
      break;
    case kMessageUpdate:
      RT_CALL(S_update, Update(), kThrown);
      break;
    case kMessagePaint:
      if (c) Paint(c->currentGraphics);
      break;
    default:
      break;
  }
  return {};
}
