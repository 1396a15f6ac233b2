// The loading screen (state 4): one staged-loader step per frame behind a
// title and a progress bar, then the load's target state once it is
// confirmed (at once behind the boot picture).

#include <algorithm>

#include "classlib/support/string_constant_lookup.h"
#include "framework/asprite.h"
#include "game/cgame.h"
#include "game/game_sound.h"
#include "game/interface_numbers.h"
#include "game/widgets.h"
#include "string_constant_names.h"

namespace ui = interface_numbers;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

// Bit in hudDirty; Enter ORs it in, so areas already marked for redrawing stay marked.
constexpr int32_t kHudWeaponArea = 2;
constexpr int32_t kBootPictureSlot = 0;
// The level index is added to this base and to kMissionNumberText: level 3 takes its name from
// text 183 and its number from text 201.
constexpr int32_t kMissionNameText = 180;
constexpr int32_t kMissionNumberText = 198;
constexpr int32_t kFirstTipText = 168;
constexpr int32_t kTipTextEnd = 176;
constexpr int32_t kConfirmPromptText = 34;
constexpr int32_t kTitleWidth = 205;
constexpr int32_t kLoadingPanelFrame = 29;
// The anchors are sums of the MIDP Graphics constants: 20 is TOP 16 + LEFT 4, 33 is BOTTOM 32 +
// HCENTER 1, 17 is TOP 16 + HCENTER 1.
constexpr int32_t kAnchorTopLeft = 20;
constexpr int32_t kAnchorBottomCentre = 33;
constexpr int32_t kAnchorTopCentre = 17;
constexpr int32_t kPromptBlinkFrames = 20;
constexpr int32_t kPromptDarkFrames = 5;

// The bar: 160 px for the whole load.
constexpr int32_t kBarLength = 160;
constexpr int32_t kBarWhite = 0xFFFFFF;
constexpr int32_t kBarRed = 0xFF0000;

// startLoading must come before loadBootPicture: for a level load it empties image slot 0, the
// slot the boot picture goes into. The boot picture leaves text at -1, so no title is built for
// it.
MayThrow<void> Enter(cGame_Statics* g) {
  RT_ENTRY();
  enum : int32_t { S_picture };
  g->hudDirty |= kHudWeaponArea;
  cGame::setSoftKeys(ui::kSoftKeyNone, ui::kSoftKeyNone, 0);
  cGame::startLoading(g->nextLoadingKind);
  if (g->soundOn) StopGameSound();
  int32_t text = -1;
  if (g->loadingTitleKind == cGame::kLoadingTitleMission) text = kMissionNameText + g->levelIndex;
  if (g->loadingTitleKind == cGame::kLoadingTitleTip) text = CvLib::randomRange(kFirstTipText, kTipTextEnd);
  if (text >= 0) {
    ASprite* font = SpriteAt(ui::kSmallFont);
    String* title = TextOrFallback(text);
    // The wrap width is the one PaintTitle centres with, so change both through kTitleWidth; on a
    // 320-pixel screen the page starts at x = (320 - 205) / 2 = 57.
    g->loadingTitle = font ? font->wrapTextToString(title, kTitleWidth) : title;
  }
  if (g->loadingTitleKind == cGame::kLoadingTitleBootPicture) RT_CALL(S_picture, cGame::loadBootPicture(), kThrown);
  return {};
}

void PaintBar(cGame_Statics* g, Graphics* gr, int32_t w, int32_t h) {
  // Multiplying before dividing keeps the integer result from staying at 0 until the end: step 20
  // of 41 gives 3200 / 41 = 78 pixels. A step count of 0 gives an empty bar instead of a division
  // by zero.
  const int32_t t = g->loadingStepCount > 0 ? g->loadingStep * kBarLength / g->loadingStepCount : 0;
  if (g->loadingTitleKind == cGame::kLoadingTitleBootPicture) {
    gr->setColor(kBarWhite);
    gr->drawRect(80, 305, kBarLength, 5);
    gr->setColor(kBarRed);
    // The fill starts one pixel inside the outline and is two pixels shorter than the bar, so a
    // full 160 draws 158 and leaves the white border intact.
    gr->fillRect(81, 306, std::min(t, kBarLength) - 2, 4);
    return;
  }
  gr->setColor(kBarWhite);
  gr->fillRect(w / 2 - 80, h - 12, kBarLength, 6);
  gr->setColor(kBarRed);
  gr->fillRect(w / 2 - 79, h - 11, t, 4);
}

void PaintTitle(cGame_Statics* g, Graphics* gr, int32_t w, int32_t h) {
  if (g->loadingClearsScreen) {
    gr->setColor(0);
    gr->fillRect(0, 0, w, h);
  }
  if (ASprite* sprite = SpriteAt(ui::kInterfaceSprite)) {
    sprite->paintFrame(gr, kLoadingPanelFrame, w / 2, h / 2 + 10, 0);
  }
  ASprite* large = SpriteAt(ui::kTextFont);
  ASprite* small = SpriteAt(ui::kSmallFont);
  if (large && g->loadingTitleKind != cGame::kLoadingTitleTip) {
    large->drawString(gr, TextOrFallback(kMissionNumberText + g->levelIndex), w / 2, 126, kAnchorBottomCentre);
  }
  if (small && g->loadingTitle) small->drawPage(gr, g->loadingTitle, (w - kTitleWidth) / 2, 128, kAnchorTopLeft);
  if (!g->loadingDone) return;
  // Of every 20 frames the prompt shows in 14 (remainders 6 to 19) and is blacked out in 6 (0 to
  // 5). The black strip covers the bottom 20 rows, where the prompt's top edge is anchored.
  if (g->frameCounter % kPromptBlinkFrames > kPromptDarkFrames) {
    if (large) {
      large->setPalette(1);
      large->drawString(gr, TextOrFallback(kConfirmPromptText), w / 2, h - 20, kAnchorTopCentre);
    }
  } else {
    gr->setColor(0);
    gr->fillRect(0, h - 20, w, 20);
  }
}

void Paint(cGame_Statics* g, CvLib_Statics* c) {
  Graphics* gr = c->currentGraphics;
  if (!gr || !g->loadingScreenVisible) return;
  const int32_t w = c->screenWidth, h = c->screenHeight;
  gr->setClip(0, 0, w, h);
  if (g->loadingTitleKind != cGame::kLoadingTitleBootPicture) {
    PaintTitle(g, gr, w, h);
  } else if (g->imageTable) {
    auto* picture = static_cast<Image*>(g->imageTable->Get(kBootPictureSlot));
    if (picture) gr->drawImage(picture, 0, 0, kAnchorTopLeft);
  }
  // The bar and the confirm prompt share the bottom rows, so the bar stops once loading is done.
  if (!g->loadingDone) PaintBar(g, gr, w, h);
}

}  // namespace

MayThrow<void> cGame::loadBootPicture() {
  RT_ENTRY();
  enum : int32_t { S_open, S_read, S_close };
  cGame_Statics* g = GameStatics("cGame::loadBootPicture");
  // An occupied slot is kept, so entering again does not read the pack a second time.
  if (!g || !g->imageTable || g->imageTable->Get(kBootPictureSlot)) return {};
  RT_CALL(S_open, openPack(LibraryStringConstant(kStr_ImagePackName)), kThrown);
  ByteArray* bytes = nullptr;
  RT_ASSIGN(bytes, S_read, readPackEntry(0), kThrown);
  if (bytes && bytes->ElementCount() > 0) {
    g->imageTable->Set(kBootPictureSlot, Image::createImage_bytes(bytes, 0, bytes->ElementCount()));
  }
  RT_CALL(S_close, closePack(), kThrown);
  return {};
}

MayThrow<void> cGame::handleLoadingState(cGame*, int32_t message) {
  RT_ENTRY();
  enum : int32_t { S_enter, S_step };
  cGame_Statics* g = GameStatics("cGame::handleLoadingState");
  CvLib_Statics* c = CvLibStatics("cGame::handleLoadingState");
  if (!g || !c) return {};
  switch (message) {
    case kMessageEnter:
      RT_CALL(S_enter, Enter(g), kThrown);
      break;
    case kMessageUpdate:
      RT_CALL(S_step, loadStep(), kThrown);
      // Called on each update after the last step, because a title kind other than 0 waits there
      // for 5 or fire. Once confirmed, finishLoading clears loadingActive, so the target state is
      // requested only once.
      if (g->loadingDone) finishLoading();
      break;
    case kMessagePaint:
      Paint(g, c);
      break;
    case kMessageLeave:
      // Both choices last for one visit: whoever wants another title or a particular load must set
      // them before this state is entered again.
      g->loadingTitleKind = kLoadingTitleTip;
      g->nextLoadingKind = kLoadNone;
      break;
    default:
      break;
  }
  return {};
}
