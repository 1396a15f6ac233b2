// The pieces every menu screen uses: its keys, its background, a titled
// list, and the start of a mission's load.

#include "game/menu_screen_support.h"

#include "classlib/java_lang/system.h"
#include "framework/asprite.h"
#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/widgets.h"

namespace ui = interface_numbers;

namespace menu_screens {
namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// The menu states share these helpers, which keep no state of their own and work on the game
// statics. A list screen is painted in two parts: the whole picture when a repaint is due, and the
// moving frame more often. Both leave out the list while a popup is up, though the background is
// still drawn. Key tests take a key value, so a caller can read the key once and try several
// meanings.
constexpr int32_t kBackgroundImage = 0;
constexpr int32_t kAnchorTopLeft = 20;
constexpr int32_t kAnchorCentre = 3;
constexpr int32_t kMenuPanelFrame = 75;
constexpr int32_t kMenuPanelY = 155;
constexpr int32_t kTitleY = 77;
constexpr int32_t kEntryMask = 0x0FFFFFFF;

}  // namespace

int32_t ReleasedKey() { return CvLib::getReleasedKey(); }

bool IsConfirmKey(int32_t key) {
  return key == CvLib::kKeyFire || key == CvLib::kKeyDigit0 + 5 || key == CvLib::kKeyLeftSoft;
}

bool IsBackKey(int32_t key) { return key == CvLib::kKeyRightSoft; }

bool IsLeftKey(int32_t key) { return key == CvLib::kKeyLeft || key == CvLib::kKeyDigit0 + 4; }

bool IsRightKey(int32_t key) { return key == CvLib::kKeyRight || key == CvLib::kKeyDigit0 + 6; }

void PaintBackground(Graphics* g) {
  cGame_Statics* s = GameStatics("menu background");
  CvLib_Statics* c = CvLibStatics("menu background");
  if (!s || !c || !g || !s->imageTable) return;
  auto* image = static_cast<javax_microedition_lcdui_Image*>(s->imageTable->Get(kBackgroundImage));
  if (image) {
    g->drawImage(image, 0, 0, kAnchorTopLeft);
  } else {
    // The load that brings the picture back has not run: a plain screen.
    g->setColor(0);
    g->fillRect(0, 0, c->screenWidth, c->screenHeight);
  }
}

MayThrow<void> PaintTitledList(Graphics* g, int32_t title, int32_t listY) {
  RT_ENTRY();
  enum : int32_t { S_list };
  cGame_Statics* s = GameStatics("titled list");
  CvLib_Statics* c = CvLibStatics("titled list");
  if (!s || !c || !g) return {};
  PaintBackground(g);
  if (s->popupVisible) return {};
  if (ASprite* sprite = SpriteAt(ui::kInterfaceSprite)) {
    sprite->paintFrame(g, kMenuPanelFrame, c->screenWidth / 2, kMenuPanelY, 0);
  }
  if (title >= 0) {
    cGame::drawText(ui::kTextFont, ui::kPalettePlain, TextOrFallback(title), c->screenWidth / 2, kTitleY,
                    kAnchorCentre);
  }
  // The list comes last so that its rows lie on top of the panel.
  RT_CALL(S_list, cGame::paintMenuList(g, listY), kThrown);
  return {};
}

void PaintListFrame(Graphics* g, int32_t listY) {
  cGame_Statics* s = GameStatics("list frame");
  if (s && !s->popupVisible) cGame::paintMenuFrame(g, listY);
}

void StartLoadingTheLevel() {
  cGame_Statics* s = GameStatics("start loading the level");
  if (!s) return;
  // The caller sets levelIndex and replayMode beforehand. The state is requested last, when the
  // fields describing the load are complete.
  s->checkpointPending = 0;
  s->loadingTitleKind = cGame::kLoadingTitleMission;
  // The seed depends on the frame in which the load was started, so the random sequence can differ
  // from one start to the next.
  CvLib::setRandomSeed(s->frameCounter);
  s->loadingTargetState = cGame::kStatePlay;
  s->nextLoadingKind = cGame::kLoadLevel;
  cGame::requestState(cGame::kStateLoading);
}

int32_t ArrowWave(int32_t frameCounter) {
  // A value lasts two frames, and the second half is mirrored: counter 7 gives 3, counter 8 gives
  // 6 - 4 = 2 and counter 10 gives 1.
  const int32_t t = (frameCounter % 12) / 2;
  return t > 3 ? 6 - t : t;
}

// The argument is a mask, not a bit position: 512 gives a result that changes every 512 ms.
bool ClockBitSet(int32_t bit) { return (java_lang_SystemClass::currentTimeMillis() & bit) != 0; }

int32_t SelectedEntry() {
  cGame_Statics* s = GameStatics("selected entry");
  // The result -1 means no entry, so callers can put it straight into a switch or range test. An
  // empty list ends here too, since selection 0 is not below count 0.
  if (!s || !s->menuItems || s->menuSelection < 0 || s->menuSelection >= s->menuCount) return -1;
  return s->menuItems->Get(s->menuSelection) & kEntryMask;
}

}  // namespace menu_screens
