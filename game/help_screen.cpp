// Help (state 13), from the main menu or the pause menu: six pages of
// eight, turned left and right in a cycle that skips pages 5 and 6, over
// the menus' background or the paused game.

#include <iterator>

#include "framework/asprite.h"
#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/menu_lists.h"
#include "game/menu_screen_support.h"
#include "game/widgets.h"
#include "classlib/support/string_constant_lookup.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/string_buffer.h"
#include "string_constant_names.h"
#include "text_names.h"
#include "world/entity.h"

namespace ui = interface_numbers;
namespace ms = menu_screens;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// Pages through help texts: the update step turns a key into a new page index in the shared game
// statics, looks up that page's text and asks for a repaint, and the paint step draws from those
// fields. The page itself is drawn just when a repaint is pending or the canvas has resumed, while
// the two moving arrows are drawn on each paint over what is already there. Entry has to run
// first, because it sets the page, the page count and the arrows' starting offset that the other
// steps read.
constexpr int32_t kPages = 8;
constexpr int32_t kIconPage = 4;
// Titles and texts alternate in the text table, so both are indexed by twice the page: page 4 has
// its title at 77 + 8 = 85 and its text at 78 + 8 = 86.
constexpr int32_t kFirstTitle = 77;
constexpr int32_t kFirstText = 78;
constexpr int32_t kTextWidth = 210;
constexpr int32_t kPanelFrame = 84;
constexpr int32_t kArrowLeft = 78;
constexpr int32_t kArrowLeftCover = 82;
constexpr int32_t kArrowRight = 66;
constexpr int32_t kArrowRightCover = 80;
constexpr int32_t kIconSprite = 2;
constexpr int32_t kIconStep = 35;
constexpr int32_t kAnchorCentre = 3;
// Stands for "no arrows drawn yet". As the old offset it puts the left cover 999 pixels to the
// right of its place and the right cover 999 to the left, so on an ordinary phone screen the first
// paint covers nothing.
constexpr int32_t kArrowsUnplaced = -999;
// The screen's offset from its rows' places: in the menus and over play.
constexpr int32_t kOffsetInMenus = -39;
constexpr int32_t kOffsetInGame = -38;

// Left skips pages 6 and 5 going down; right skips 5 and 6 going up.
int32_t PageLeft(int32_t page) {
  // Adding kPages before the remainder keeps page 0 from going negative: 0 gives 7. From 7 the
  // step gives 6, which becomes 4.
  const int32_t p = (page + kPages - 1) % kPages;
  return p == 6 || p == 5 ? kIconPage : p;
}

// Page 4 steps to 5, which becomes 7, and 7 wraps to 0. The skipped pages must match those in
// PageLeft and the arithmetic in Counter.
int32_t PageRight(int32_t page) {
  const int32_t p = (page + 1) % kPages;
  return p == 5 || p == 6 ? 7 : p;
}

void Update(cGame_Statics* g) {
  const int32_t k = ms::ReleasedKey();
  if (ms::IsLeftKey(k)) {
    g->menuSelection = PageLeft(g->menuSelection);
    g->forceRepaint = 1;
  } else if (ms::IsRightKey(k)) {
    g->menuSelection = PageRight(g->menuSelection);
    g->forceRepaint = 1;
  } else if (ms::IsBackKey(k)) {
    cGame::requestState(g->loadingToMenus ? cGame::kStateMainMenu : cGame::kStatePauseMenu);
  }
  // Runs after the key handling, so the text fetched belongs to the page just chosen and the next
  // paint finds title and text in step.
  if (g->forceRepaint) g->helpPageText = TextOrFallback(kFirstText + 2 * g->menuSelection);
}

// "3/6": the page's place among the six shown.
String* Counter(int32_t page, int32_t pages) {
  StringBuffer* sb = New<StringBuffer>();
  if (!sb) return nullptr;
  LocalRoots<1> roots;
  roots[0] = sb;
  sb->_init_();
  // Closes the gap left by the two skipped pages: page 4 shows as 5 and page 7 as 6.
  sb->append_int(page > 5 ? page - 1 : page + 1);
  sb->append_String(LibraryStringConstant(kStr_TextPackPrefix));
  sb->append_int(pages);
  return sb->toString();
}

// The icons come from the level's sprites, not the interface's, so the table may be absent or too
// short; the result is then null and PaintIcons draws nothing.
ASprite* IconSprite() {
  Entity_Statics* w = EntityStatics("help icons");
  if (!w || !w->levelSprites || kIconSprite >= w->levelSprites->ElementCount()) return nullptr;
  return static_cast<ASprite*>(w->levelSprites->Get(kIconSprite));
}

void PaintIcons(Graphics* gr, int32_t cx, int32_t y) {
  ASprite* icons = IconSprite();
  if (!icons) return;
  const int32_t n = static_cast<int32_t>(std::size(menu_lists::kHelpIcons));
  // Centres the row on cx: with four icons, for example, the span is 3 * 35 = 105, so the first
  // sits at cx - 52 and the last at cx + 53.
  const int32_t first = cx - (n - 1) * kIconStep / 2;
  for (int32_t i = 0; i < n; ++i) icons->paintFrame(gr, menu_lists::kHelpIcons[i], first + i * kIconStep, y, 0);
}

void PaintPage(cGame* canvas, cGame_Statics* g, CvLib_Statics* c, Graphics* gr, int32_t e) {
  const int32_t cx = c->screenWidth / 2;
  if (g->loadingToMenus) {
    ms::PaintBackground(gr);
  } else {
    cGame::paintInGame(canvas);
    gr->setColor(0);
    gr->fillRect(0, 0, c->screenWidth, c->screenHeight);
    cGame::drawText(ui::kTextFont, ui::kPalettePlain, TextOrFallback(kText_PausedTitle), cx, 25, kAnchorCentre);
  }
  ASprite* small = SpriteAt(ui::kSmallFont);
  LocalRoots<2> roots;
  String* wrapped = small && g->helpPageText ? small->wrapTextToString(g->helpPageText, kTextWidth) : nullptr;
  // Rooted here because the text lookups and the counter's allocations come before the wrapped
  // text is drawn.
  roots[0] = wrapped;
  if (ASprite* sprite = SpriteAt(ui::kInterfaceSprite)) sprite->paintFrame(gr, kPanelFrame, cx, e + 155, 0);
  cGame::drawText(ui::kTextFont, ui::kPalettePlain, TextOrFallback(kText_Help), cx, e + 77, kAnchorCentre);
  cGame::drawText(ui::kTextFont, ui::kPalettePromotion, TextOrFallback(kFirstTitle + 2 * g->menuSelection), cx,
                  e + 121, kAnchorCentre);
  int32_t textY = e + 185;
  if (g->menuSelection == kIconPage) {
    PaintIcons(gr, cx, e + 250);
    // The icon row takes space in the panel, so this page's text is placed 14 pixels lower than
    // the others'.
    textY = e + 199;
  }
  if (small && wrapped) {
    small->setPalette(ui::kPalettePlain);
    small->drawPage(gr, wrapped, cx, textY, kAnchorCentre);
  }
  String* counter = Counter(g->menuSelection, g->menuCount - 2);
  roots[1] = counter;
  cGame::drawText(ui::kTextFont, ui::kPalettePlain, counter, cx, e + 316, kAnchorCentre);
  g->forceRepaint = 0;
}

void PaintArrows(cGame_Statics* g, CvLib_Statics* c, Graphics* gr, int32_t y) {
  ASprite* sprite = SpriteAt(ui::kInterfaceSprite);
  if (!sprite) return;
  const int32_t t = ms::ArrowWave(g->frameCounter);
  const int32_t old = g->frameAnimOffset;
  const int32_t left = c->screenWidth / 2 - 91;
  const int32_t right = c->screenWidth / 2 + 86;
  // Each cover goes where its arrow stood at the last paint, and must come before the new arrow or
  // it could wipe part of it. The offset is stored at the end for the next paint to cover.
  sprite->paintFrame(gr, kArrowLeftCover, left - old, y, 0);
  sprite->paintFrame(gr, kArrowLeft, left - t, y, 0);
  sprite->paintFrame(gr, kArrowRightCover, right + old, y, 0);
  sprite->paintFrame(gr, kArrowRight, right + t, y, 0);
  g->frameAnimOffset = t;
}

}  // namespace

MayThrow<void> cGame::handleHelpState(cGame* canvas, int32_t message) {
  cGame_Statics* g = GameStatics("help");
  CvLib_Statics* c = CvLibStatics("help");
  if (!g || !c) return {};
  switch (message) {
    case kMessageEnter:
      setSoftKeys(ui::kTextCancel, ui::kSoftKeyNone, 0);
      g->menuCount = kPages;
      g->menuSelection = 0;
      g->frameAnimOffset = kArrowsUnplaced;
      break;
    case kMessageUpdate:
      Update(g);
      break;
    case kMessagePaint: {
      Graphics* gr = c->currentGraphics;
      // Without graphics the repaint flag stays set, so the page is drawn at a later paint.
      if (!gr) break;
      const int32_t e = g->loadingToMenus ? kOffsetInMenus : kOffsetInGame;
      if (g->forceRepaint || c->resumed) PaintPage(canvas, g, c, gr, e);
      PaintArrows(g, c, gr, e + 119);
      break;
    }
    default:
      break;
  }
  return {};
}
