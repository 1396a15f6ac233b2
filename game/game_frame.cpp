// The game canvas's construction and keys, the game frame and the state
// machine: one table of state handlers, the frame that sends them their
// messages in order, and the one request helper every screen uses.

#include <iterator>

#include "game/cgame.h"
#include "game/corv_thorn.h"
#include "game/pending_screens.h"
#include "game/promotion.h"
#include "game/tile_view.h"
#include "runtime/log.h"
#include "classlib/support/string_constant_lookup.h"
#include "string_constant_names.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr int32_t kBlack = 0x000000;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kAnchorTopCentre = 16 | 1;
// The rotate message's four lines, from the screen's middle.
constexpr int32_t kRotateLineOffsets[] = {-30, -10, 10, 30};

// The digits that get game keys of their own, so that a phone's keypad
// walks and confirms: 2 4 6 8 move, 5 confirms.
struct DigitKey {
  int32_t code;
  int32_t gameKey;
};
constexpr DigitKey kDigitKeys[] = {{'2', 8}, {'4', 10}, {'6', 12}, {'8', 14}, {'5', 11}};

// U I O / J K L / B N M laid out as the keypad's 1 to 9.
struct LetterKey {
  int32_t letter;
  int32_t digit;
};
constexpr LetterKey kLetterKeys[] = {{'U', '1'}, {'I', '2'}, {'O', '3'}, {'J', '4'}, {'K', '5'},
                                     {'L', '6'}, {'B', '7'}, {'N', '8'}, {'M', '9'}};

// The screens, by state number; a null entry has no handler.
cGame::StateHandler s_handlers[cGame::kStateTableSize] = {
    nullptr,                            // 0
    &cGame::handleBootState,            // 1
    &cGame::handleFirstLoadState,       // 2
    &cGame::handleSplashState,          // 3
    &cGame::handleLoadingState,         // 4
    nullptr,                            // 5
    &cGame::handleMainMenuState,        // 6
    &cGame::handleMissionSelectState,   // 7
    &cGame::handleOptionsState,         // 8
    &cGame::handleSoundState,           // 9
    &HandleBackToPlayStandIn,           // 10 pause menu
    nullptr,                            // 11
    &HandleBackToPauseStandIn,          // 12 sound over the paused game
    &cGame::handleHelpState,            // 13
    &cGame::handleDifficultyState,      // 14
    nullptr,                            // 15
    nullptr,                            // 16
    &cGame::handlePlayState,            // 17
    &HandleBackToMainMenuStandIn,       // 18 information
    nullptr,                            // 19
    nullptr,                            // 20
    nullptr,                            // 21
    nullptr,                            // 22
    &HandleBriefingStandIn,             // 23
    &HandlePromotionState,              // 24 promotion
};

bool s_traceStates = false;

void TraceStateChange(const cGame_Statics* g) {
  if (s_traceStates) {
    LogMessage("state %d -> %d at frame %d", g->previousGameState, g->gameState, g->frameCounter + 1);
  }
}

// The state that had a change requested leaves; the new one enters at the
// start of the next frame.
void ApplyStateChange(cGame_Statics* g) {
  g->previousGameState = g->gameState;
  g->gameState = g->nextGameState;
  g->stateChangePending = 0;
  g->stateEnterPending = 1;
  g->nextGameState = -1;
  TraceStateChange(g);
}

}  // namespace

void SetStateTrace(bool on) { s_traceStates = on; }
bool StateTraceOn() { return s_traceStates; }

void cGame::_init_(javax_microedition_midlet_MIDlet* midlet, javax_microedition_lcdui_Display* display) {
  CvLib::_init_(midlet, display);
  for (const DigitKey& d : kDigitKeys) mapKey(kKeyTable, d.code, d.gameKey);
  resetStates();
  if (cGame_Statics* g = GameStatics("cGame::_init_")) g->gameState = kStateBoot;
}

void* cGame::getInterface(int32_t classIndex) {
  if (classIndex == IDefines::kClassIndex) return static_cast<IDefines*>(this);
  if (classIndex == IMenus::kClassIndex) return static_cast<IMenus*>(this);
  return CvLib::getInterface(classIndex);
}

int32_t cGame::TranslateLetterKey(int32_t keyCode) {
  for (const LetterKey& l : kLetterKeys) {
    if (l.letter == keyCode) return l.digit;
  }
  return keyCode;
}

void cGame::keyPressed(int32_t keyCode) { CvLib::keyPressed(TranslateLetterKey(keyCode)); }

void cGame::keyReleased(int32_t keyCode) { CvLib::keyReleased(TranslateLetterKey(keyCode)); }

MayThrow<void> cGame::initialize() {
  RT_ENTRY();
  enum : int32_t { S_base };
  RT_CALL(S_base, CvLib::initialize(), kThrown);
  CorvThorn_Statics* m = BoundStatics<CorvThorn_Statics>::Peek();
  CvLib_Statics* c = CvLibStatics("cGame::initialize");
  if (c) InitPromotion(m ? m->midletInstance : nullptr, this, c->screenWidth, c->screenHeight);
  return {};
}

MayThrow<void> cGame::updateFrame() {
  RT_ENTRY();
  enum : int32_t { S_frame };
  if (CvLib_Statics* c = CvLibStatics("cGame::updateFrame")) c->frameTimeMs = kGameFrameMs;
  RT_CALL(S_frame, runFrame(), kThrown);
  return {};
}

void cGame::requestState(int32_t state) {
  cGame_Statics* g = GameStatics("cGame::requestState");
  if (!g) return;
  g->nextGameState = state;
  g->stateChangePending = 1;
}

void cGame::resetStates() {
  cGame_Statics* g = GameStatics("cGame::resetStates");
  if (!g) return;
  g->previousGameState = -1;
  g->nextGameState = -1;
  g->stateEnterPending = 1;
  g->stateChangePending = 0;
  g->frameCounter = 0;
  g->gameTimeMs = 0;
}

cGame::StateHandler cGame::HandlerOf(int32_t state) {
  return state >= 0 && state < kStateTableSize ? s_handlers[state] : nullptr;
}

cGame::StateHandler cGame::ReplaceHandlerForTest(int32_t state, StateHandler handler) {
  if (state < 0 || state >= kStateTableSize) return nullptr;
  StateHandler old = s_handlers[state];
  s_handlers[state] = handler;
  return old;
}

MayThrow<void> cGame::dispatchState(int32_t message) {
  RT_ENTRY();
  enum : int32_t { S_handler };
  cGame_Statics* g = GameStatics("cGame::dispatchState");
  if (!g) return {};
  StateHandler handler = HandlerOf(g->gameState);
  if (handler) RT_CALL(S_handler, handler(this, message), kThrown);
  return {};
}

void cGame::paintRotateMessage(Graphics* g, int32_t width, int32_t height) {
  if (!g) return;
  g->setColor(kBlack);
  g->fillRect(0, 0, width, height);
  g->setColor(kWhite);
  for (int32_t line = 0; line < static_cast<int32_t>(std::size(kRotateLineOffsets)); ++line) {
    g->drawString(LibraryStringConstant(kStr_RotateLine1 + line), width / 2, height / 2 + kRotateLineOffsets[line],
                  kAnchorTopCentre);
  }
}

// An exception left pending by any message ends the frame there: no later
// message, no state change, no counters.
MayThrow<void> cGame::runFrame() {
  RT_ENTRY();
  enum : int32_t { S_enter, S_update, S_paint, S_popupPaint, S_popupUpdate, S_leave };
  cGame_Statics* g = GameStatics("cGame::runFrame");
  CvLib_Statics* c = CvLibStatics("cGame::runFrame");
  if (!g || !c) return {};
  Graphics* graphics = c->currentGraphics;

  if (g->gameState == kStatePlay) CopyViewFromTileMap(&g->viewX, &g->viewY);
  if (getWidth() < getHeight()) {
    g->portraitShown = 1;
    paintRotateMessage(graphics, getWidth(), getHeight());
    return {};
  }
  if (g->portraitShown) {
    g->portraitShown = 0;
    hideNotify();
    showNotify();
  }

  if (g->stateEnterPending) {
    g->stateEnterPending = 0;
    RT_CALL(S_enter, dispatchState(kMessageEnter), kThrown);
    g->frameAnimOffset = kFrameAnimUnplaced;
    g->forceRepaint = 1;
  }
  g->repaintTimerMs += c->frameTimeMs;
  if (g->repaintTimerMs > kPeriodicRepaintMs) {
    g->repaintTimerMs = 0;
    g->forceRepaint = 1;
  }

  if (!g->popupVisible) {
    RT_CALL(S_update, dispatchState(kMessageUpdate), kThrown);
    // A popup the update opened shows from this frame on; the state is not
    // painted under it.
    if (!g->popupVisible) {
      RT_CALL(S_paint, dispatchState(kMessagePaint), kThrown);
      paintSoftKeys(graphics);
    }
  } else {
    handlePopupKeys();
    const bool closed = !g->popupVisible;
    if (g->forceRepaint || c->resumed) {
      RT_CALL(S_popupPaint, dispatchState(kMessagePaint), kThrown);
      g->forceRepaint = 0;
      if (g->popupVisible) {
        paintPopup(graphics);
        paintPopupSoftKeys(graphics);
      }
    }
    if (g->popupVisible) paintPopupAnimation();
    if (closed) {
      resetKeys();
      RT_CALL(S_popupUpdate, dispatchState(kMessageUpdate), kThrown);
    }
  }

  if (g->stateChangePending) {
    RT_CALL(S_leave, dispatchState(kMessageLeave), kThrown);
    ApplyStateChange(g);
  }
  g->frameCounter += 1;
  g->gameTimeMs += c->frameTimeMs;
  updateMusic();
  return {};
}
