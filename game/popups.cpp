// The message and question popups: opened by a screen, kept on top of the
// state by the frame, answered by a released key, painted with their panel,
// answers, soft keys and the question's swinging frame.

#include "framework/asprite.h"
#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/widgets.h"
#include "runtime/local_roots.h"

namespace ui = interface_numbers;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// Keeps a single popup in the game's shared statics: opening a message or question stores its
// type, wrapped text and text height, then makes it visible and asks for a repaint. The key
// handler changes the choice; an answer sets popupAnswered and hides the popup, leaving
// popupChoice as the result. The paint methods work from that state, put back the soft-key fields
// they borrow, and keep the last swing offset for the next paint.
constexpr int32_t kMessage = 0;
constexpr int32_t kQuestion = 1;
constexpr int32_t kFromString = -1;
constexpr int32_t kMessageWidth = 238;
constexpr int32_t kQuestionWidth = 228;
// A question's answer: 1 the first row (any choice but these), 0 the second.
constexpr int32_t kChoiceSecond = 0;
constexpr int32_t kChoiceCancelled = 2;
// MIDP's HCENTER (1) and VCENTER (2) combined.
constexpr int32_t kAnchorCentre = 3;
constexpr int32_t kMessageTextY = 158;
constexpr int32_t kQuestionTextY = 114;
constexpr int32_t kAnswerBarX = 40;
constexpr int32_t kAnswerBarWidth = 241;
constexpr int32_t kAnswerBarColour = 0x222222;
constexpr int32_t kAnswerRowStep = 15;

void Open(int32_t type, int32_t textId, String* text, int32_t width) {
  cGame_Statics* g = GameStatics("popup");
  ASprite_Statics* a = ASpriteStatics("popup");
  if (!g || !a) return;
  LocalRoots<1> roots;
  roots[0] = text;
  g->popupType = type;
  g->popupTextId = textId;
  g->popupText = text;
  ASprite* font = SpriteAt(ui::kTextFont);
  // Without a font the text stays unwrapped; a null text stays null, and paintPopup then draws
  // just the panel.
  g->popupWrappedText = font && text ? font->wrapTextToString(text, width) : text;
  g->popupTextHeight = 0;
  if (font && g->popupWrappedText) {
    // The measured height lands in the shared ASprite statics, so it is read before another string
    // is measured.
    font->updateStringSize(g->popupWrappedText);
    g->popupTextHeight = a->textHeight;
  }
  g->forceRepaint = 1;
  g->popupVisible = 1;
}

bool IsToggleKey(int32_t k) {
  return k == CvLib::kKeyUp || k == CvLib::kKeyDown || k == CvLib::kKeyDigit0 + 2 || k == CvLib::kKeyDigit0 + 8;
}

bool IsAnswerKey(int32_t k) { return k == CvLib::kKeyFire || k == CvLib::kKeyDigit0 + 5 || k == CvLib::kKeyLeftSoft; }

// The top of the popup panel's frame: half its height.
int32_t HalfPanelHeight(ASprite* sprite) { return sprite ? sprite->getFrameBoundHeight(ui::kFramePopupPanel) / 2 : 0; }

}  // namespace

void cGame::showMessagePopup(int32_t textId) { Open(kMessage, textId, TextOrFallback(textId), kMessageWidth); }

void cGame::showMessagePopup_String(String* text) { Open(kMessage, kFromString, text, kMessageWidth); }

void cGame::showQuestionPopup(int32_t textId, int32_t defaultChoice, bool cancelAllowed) {
  cGame_Statics* g = GameStatics("cGame::showQuestionPopup");
  if (!g) return;
  g->popupCancelAllowed = cancelAllowed;
  // Set before Open makes the popup visible; the default is kept apart so that a resume can
  // restore it.
  g->popupChoice = defaultChoice;
  g->popupDefaultChoice = defaultChoice;
  Open(kQuestion, textId, TextOrFallback(textId), kQuestionWidth);
}

void cGame::handlePopupKeys() {
  cGame_Statics* g = GameStatics("cGame::handlePopupKeys");
  CvLib_Statics* c = CvLibStatics("cGame::handlePopupKeys");
  if (!g || !c) return;
  const int32_t k = getReleasedKey();
  const bool question = g->popupType == kQuestion;
  if (question && IsToggleKey(k)) {
    // Swaps the two rows: 0 becomes 1, and 1 becomes 0.
    g->popupChoice = (g->popupChoice + 1) % 2;
    g->forceRepaint = 1;
  }
  if (IsAnswerKey(k)) {
    g->popupAnswered = 1;
    g->popupVisible = 0;
  }
  if (question && g->popupCancelAllowed && k == kKeyRightSoft) {
    g->popupChoice = kChoiceCancelled;
    g->popupAnswered = 1;
    g->popupVisible = 0;
  }
  // Comes last, so on a resume the default replaces a choice toggled in this same call.
  if (c->resumed) g->popupChoice = g->popupDefaultChoice;
}

void cGame::paintPopup(Graphics* gr) {
  cGame_Statics* g = GameStatics("cGame::paintPopup");
  CvLib_Statics* c = CvLibStatics("cGame::paintPopup");
  ASprite_Statics* a = ASpriteStatics("cGame::paintPopup");
  if (!g || !c || !a || !gr) return;
  ASprite* sprite = SpriteAt(ui::kInterfaceSprite);
  ASprite* font = SpriteAt(ui::kTextFont);
  const int32_t cx = c->screenWidth / 2;
  if (sprite) sprite->paintFrame(gr, ui::kFramePopupPanel, cx, c->screenHeight / 2 - 2, 0);
  if (!font || !g->popupWrappedText) return;
  if (g->popupType != kQuestion) {
    font->drawPage(gr, g->popupWrappedText, cx, kMessageTextY, kAnchorCentre);
    return;
  }
  // The answers below leave the font in another palette, so the question's text sets its own
  // first.
  font->setPalette(ui::kPalettePlain);
  font->drawPage(gr, g->popupWrappedText, cx, kQuestionTextY, kAnchorCentre);
  const int32_t m = HalfPanelHeight(sprite) + 98;
  String* first = TextOrFallback(ui::kTextAnswerFirst);
  font->updateStringSize(first);
  const int32_t th = a->textHeight;
  // The bar surrounds the first row's centre m, or sits one row lower for the second. With th 12
  // it is 14 high and starts at m - 9, or at m + 6.
  const int32_t barTop = m - 2 - (th + 2) / 2 + (g->popupChoice == kChoiceSecond ? kAnswerRowStep : 0);
  gr->setColor(kAnswerBarColour);
  gr->fillRect(kAnswerBarX, barTop, kAnswerBarWidth, th + 2);
  const bool secondChosen = g->popupChoice == kChoiceSecond;
  font->setPalette(secondChosen ? ui::kPaletteEntry : ui::kPaletteHighlighted);
  font->drawString(gr, first, cx, m, kAnchorCentre);
  font->setPalette(secondChosen ? ui::kPaletteHighlighted : ui::kPaletteEntry);
  font->drawString(gr, TextOrFallback(ui::kTextAnswerSecond), cx, m + kAnswerRowStep, kAnchorCentre);
}

void cGame::paintPopupSoftKeys(Graphics* gr) {
  cGame_Statics* g = GameStatics("cGame::paintPopupSoftKeys");
  if (!g) return;
  // paintSoftKeys works from these shared fields, so the popup's labels are swapped in for one
  // call and the screen's own are put back afterwards.
  const int32_t left = g->leftSoftKey, right = g->rightSoftKey;
  const uint8_t bar = g->softKeyBarVisible;
  g->softKeyBarVisible = 0;
  if (g->popupType == kQuestion) {
    g->leftSoftKey = ui::kTextConfirm;
    g->rightSoftKey = g->popupCancelAllowed ? ui::kTextCancel : ui::kSoftKeyNone;
  } else {
    g->leftSoftKey = ui::kTextClose;
    g->rightSoftKey = ui::kSoftKeyNone;
  }
  paintSoftKeys(gr);
  g->leftSoftKey = left;
  g->rightSoftKey = right;
  g->softKeyBarVisible = bar;
}

// Only a question swings its frame; the pieces at the old offset are
// covered first.
void cGame::paintPopupAnimation() {
  cGame_Statics* g = GameStatics("cGame::paintPopupAnimation");
  CvLib_Statics* c = CvLibStatics("cGame::paintPopupAnimation");
  ASprite* sprite = SpriteAt(ui::kInterfaceSprite);
  if (!g || !c || !sprite || !c->currentGraphics || g->popupType != kQuestion) return;
  Graphics* gr = c->currentGraphics;
  const int32_t d = HalfPanelHeight(sprite);
  // The offset swings about 23: a sine of 256 gives 25, -256 gives 21, and 100 still gives 23, as
  // the integer division drops the fraction.
  const int32_t o = 23 + (2 * fixedSin(g->gameTimeMs / 2)) / 256;
  const int32_t x = c->screenWidth / 2;
  if (g->frameAnimOffset != kFrameAnimUnplaced) {
    sprite->paintFrame(gr, ui::kFrameSwingTopCover, x, d - g->frameAnimOffset + 98, 0);
    sprite->paintFrame(gr, ui::kFrameSwingBottomCover, x, d + g->frameAnimOffset + 118, 0);
  }
  // The pieces move apart as o grows: 23 puts them at d + 75 and d + 141, 25 at d + 73 and d +
  // 143.
  sprite->paintFrame(gr, ui::kFrameSwingTop, x, d - o + 98, 0);
  sprite->paintFrame(gr, ui::kFrameSwingBottom, x, d + o + 118, 0);
  // Kept so that the next call can cover the pieces just painted.
  g->frameAnimOffset = o;
}
