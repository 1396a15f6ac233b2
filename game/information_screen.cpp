// The information pages (state 18): the about text with the version from
// the application's properties, eight lines a page on black, turned left
// and right with a page counter.

#include <algorithm>

#include "framework/asprite.h"
#include "game/cgame.h"
#include "game/corv_thorn.h"
#include "game/interface_numbers.h"
#include "game/menu_screen_support.h"
#include "game/widgets.h"
#include "classlib/support/string_constant_lookup.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/string_buffer.h"
#include "string_constant_names.h"
#include "text_names.h"

namespace ui = interface_numbers;
namespace ms = menu_screens;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// Builds one long text on entry, wraps it once and then shows it in steps of eight lines. The
// wrapped line table and the index of the first visible line stay in the game statics: the update
// step moves the index, and the paint step draws the lines from there. A page turn redraws the
// whole screen, while the counter and arrows are redrawn on each paint. Unlike the help pages,
// these stop at both ends.
constexpr int32_t kLinesPerPage = 8;
constexpr int32_t kWrapWidth = 300;
constexpr int32_t kExtraLineSpacing = 2;
constexpr int32_t kCounterY = 307;
constexpr int32_t kBoxSize = 23;
constexpr int32_t kPreviousBoxX = 115;
constexpr int32_t kNextBoxX = 185;
constexpr int32_t kBoxY = 296;
constexpr int32_t kArrowY = 305;
constexpr int32_t kPreviousArrowX = 126;
constexpr int32_t kNextArrowX = 191;
constexpr int32_t kArrowLeft = 78;
constexpr int32_t kArrowRight = 66;
constexpr int32_t kAnchorCentre = 3;

// The about text's four arguments: the version, the prologue, the studio
// and the credits. A property the application does not have reads as empty.
String* AboutText() {
  CorvThorn_Statics* m = BoundStatics<CorvThorn_Statics>::Peek();
  // The version and the argument array are held here since each is followed by further calls that
  // can allocate before formatString has used them.
  LocalRoots<2> roots;
  String* version = m && m->midletInstance ? m->midletInstance->getAppProperty(LibraryStringConstant(kStr_PropVersion))
                                           : nullptr;
  // Covers both a missing application object and a property that came back null, so the first
  // argument is filled either way.
  if (!version) version = LibraryStringConstant(kStr_Empty);
  roots[0] = version;
  ObjectArray* args = NewObjectArray(k_String, 4);
  if (!args) return nullptr;
  roots[1] = args;
  args->Set(0, version);
  args->Set(1, TextOrFallback(kText_Prologue));
  args->Set(2, LibraryStringConstant(kStr_InfoStudio));
  args->Set(3, LibraryStringConstant(kStr_InfoCredits));
  return CvLib::formatString(TextOrFallback(kText_InformationPage), args);
}

// The text wrapped, with a line table of its own: the shared one is the
// next wrap's.
void Enter(cGame_Statics* g) {
  cGame::setSoftKeys(ui::kTextCancel, ui::kSoftKeyNone, 0);
  g->speechText = AboutText();
  g->speechLineCount = kLinesPerPage;
  g->speechFirstLine = 0;
  // Cleared before wrapping, so that a failed wrap or allocation leaves no line table and a total
  // of 0: the page stays black, the counter reads one of one and no arrow is shown.
  g->speechTotalLines = 0;
  g->informationLines = nullptr;
  ASprite* font = SpriteAt(ui::kTextFont);
  ShortArray* wrap = font && g->speechText ? font->wrapText(g->speechText, kWrapWidth) : nullptr;
  if (!wrap) return;
  ShortArray* own = NewShortArray(wrap->ElementCount());
  if (!own) return;
  for (int32_t i = 0; i < wrap->ElementCount(); ++i) own->Set(i, wrap->Get(i));
  g->informationLines = own;
  // Entry 0 of the wrapped table holds the number of lines, which is why the table is copied
  // whole.
  g->speechTotalLines = own->Get(0);
}

void Update(cGame_Statics* g) {
  if (CvLib::getPressedKey() == CvLib::kKeyRightSoft) cGame::requestState(cGame::kStateMainMenu);
  if (CvLib::isKeyPressed(CvLib::kKeyDigit0 + 6) || CvLib::isKeyPressed(CvLib::kKeyRight)) {
    // Moves on just when a line exists beyond this page. With 20 lines the index goes 0, 8, 16 and
    // stops, as 16 + 8 is not below 20; with 16 lines it stops at 8.
    if (g->speechFirstLine + kLinesPerPage < g->speechTotalLines) {
      g->speechFirstLine += kLinesPerPage;
      g->forceRepaint = 1;
    }
  } else if (CvLib::isKeyPressed(CvLib::kKeyDigit0 + 4) || CvLib::isKeyPressed(CvLib::kKeyLeft)) {
    if (g->speechFirstLine > 0) {
      g->speechFirstLine = std::max(0, g->speechFirstLine - kLinesPerPage);
      g->forceRepaint = 1;
    }
  }
}

// Pages shown, at least one: a text of exactly 16 lines has two.
int32_t PageCount(const cGame_Statics* g) {
  // Rounds up: 17 lines give 24 / 8 = 3 pages. No lines give 7 / 8 = 0, which the minimum raises
  // to 1.
  return std::max(1, (g->speechTotalLines + kLinesPerPage - 1) / kLinesPerPage);
}

String* Counter(const cGame_Statics* g) {
  StringBuffer* sb = New<StringBuffer>();
  if (!sb) return nullptr;
  LocalRoots<1> roots;
  roots[0] = sb;
  sb->_init_();
  sb->append_int(g->speechFirstLine / kLinesPerPage + 1);
  sb->append_String(LibraryStringConstant(kStr_TextPackPrefix));
  sb->append_int(PageCount(g));
  return sb->toString();
}

void PaintPage(cGame_Statics* g, CvLib_Statics* c, Graphics* gr) {
  gr->setColor(0);
  gr->fillRect(0, 0, c->screenWidth, c->screenHeight);
  ASprite* font = SpriteAt(ui::kTextFont);
  if (!font || !g->speechText || !g->informationLines) return;
  gr->setClip(0, 0, c->screenWidth, c->screenHeight);
  font->setPalette(ui::kPalettePlain);
  // The font sprite is shared with other text, so the wider spacing is taken back straight after
  // drawing; otherwise each repaint would add 2 more. The early return above comes before this
  // change and leaves the spacing alone.
  font->lineSpacing += kExtraLineSpacing;
  font->drawWrappedPage(gr, g->speechText, g->informationLines, c->screenWidth / 2, c->screenHeight / 2,
                        g->speechFirstLine, kLinesPerPage, kAnchorCentre);
  font->lineSpacing -= kExtraLineSpacing;
}

void PaintCounter(cGame_Statics* g, CvLib_Statics* c, Graphics* gr) {
  LocalRoots<1> roots;
  String* counter = Counter(g);
  roots[0] = counter;
  cGame::drawText(ui::kTextFont, ui::kPalettePlain, counter, c->screenWidth / 2, kCounterY, kAnchorCentre);
  ASprite* sprite = SpriteAt(ui::kInterfaceSprite);
  const int32_t t = ms::ArrowWave(g->frameCounter);
  // The black box wipes the arrow's last position before it is drawn at its new one. On the first
  // page nothing needs wiping here, because the page turn that led to it has already blanked the
  // screen.
  if (g->speechFirstLine > 0) {
    gr->setColor(0);
    gr->fillRect(kPreviousBoxX, kBoxY, kBoxSize, kBoxSize);
    if (sprite) sprite->paintFrame(gr, kArrowLeft, kPreviousArrowX - t, kArrowY, 0);
  }
  // The same test as in Update, so the right arrow shows exactly when a further page can be
  // reached.
  if (g->speechFirstLine + kLinesPerPage < g->speechTotalLines) {
    gr->setColor(0);
    gr->fillRect(kNextBoxX, kBoxY, kBoxSize, kBoxSize);
    if (sprite) sprite->paintFrame(gr, kArrowRight, t + kNextArrowX, kArrowY, 0);
  }
}

}  // namespace

MayThrow<void> cGame::handleInformationState(cGame*, int32_t message) {
  cGame_Statics* g = GameStatics("information");
  CvLib_Statics* c = CvLibStatics("information");
  if (!g || !c) return {};
  switch (message) {
    case kMessageEnter:
      Enter(g);
      break;
    case kMessageUpdate:
      Update(g);
      break;
    case kMessagePaint:
      if (!c->currentGraphics) break;
      if (g->forceRepaint || c->resumed) {
        PaintPage(g, c, c->currentGraphics);
        // Cleared here and not in PaintPage, which returns early when there is no text; the flag
        // is thus reset in that case too.
        g->forceRepaint = 0;
      }
      PaintCounter(g, c, c->currentGraphics);
      break;
    default:
      break;
  }
  return {};
}
