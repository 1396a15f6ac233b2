// The menus' item list: the working copy of a list with its selection and
// scroll, the cursor keys, the main menu's list, and the two painters with
// the swinging frame around the vertical list.
//
// An entry is a text number; bit 31 marks it disabled: drawn greyed and
// skipped by the cursor.

#include <algorithm>
#include <iterator>

#include "framework/asprite.h"
#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/menu_lists.h"
#include "game/promotion.h"
#include "game/save_record_layout.h"
#include "game/widgets.h"
#include "classlib/support/string_constant_lookup.h"
#include "string_constant_names.h"

namespace ui = interface_numbers;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// A menu's entries are copied into menuItems, so they can be disabled or taken out while the
// source tables stay constant. Opening a list sets its count first, then the number of visible
// rows and the remembered selection, and last the scroll that follows from these. The cursor keys
// then move selection and scroll together, and the painters read the same statics. The frame
// around the vertical list is worked out from the same row count and centre, but it keeps its
// previous offset in frameAnimOffset, so it can be repainted without the list.
constexpr int32_t kDisabled = static_cast<int32_t>(0x80000000u);
// Clears the top four bits, bit 31 among them, so a disabled entry still yields its text number:
// 0x80000029 becomes 41.
constexpr int32_t kTextMask = 0x0FFFFFFF;
constexpr int32_t kMainMenuSlot = 0;
constexpr int32_t kMainMenuRows = 7;
constexpr int32_t kMissionSelectDoneByte = 56;

// The vertical list: rows 15 px apart, the selection's bar across them.
constexpr int32_t kRowStep = 15;
constexpr int32_t kListCentreX = 160;
constexpr int32_t kSelectionBarX = 46;
constexpr int32_t kSelectionBarWidth = 229;
constexpr int32_t kSelectionBarColour = 0x222222;
constexpr int32_t kAnchorCentre = 3;       // horizontal and vertical centre
constexpr int32_t kAnchorLeftCentre = 6;   // left, vertical centre
// Where the promotion banner stands beside its entry.
constexpr int32_t kWideEntry = 180;
constexpr int32_t kBannerMaxX = 220;
constexpr int32_t kBannerBlinkPaints = 5;
constexpr int32_t kBannerImage = 1;

// The pause screens' list: rows 18 px apart around x 110.
constexpr int32_t kScrollRowStep = 18;
constexpr int32_t kScrollCentreX = 110;

bool Disabled(int32_t entry) { return (entry & kDisabled) != 0; }

// The selection within the list and the scroll that shows it.
void FitSelection(cGame_Statics* g) {
  // A remembered selection may lie beyond a list that is now shorter; it falls back to the first
  // entry. An empty list also ends with selection 0, so users of the index must check the count
  // themselves.
  if (g->menuSelection < 0 || g->menuSelection >= g->menuCount) g->menuSelection = 0;
  g->menuScroll = 0;
  // Puts the selection on the last visible row: selection 7 with 7 rows gives scroll 1, which
  // shows entries 1 to 7.
  if (g->menuSelection > g->menuVisibleRows - 1) g->menuScroll = g->menuSelection - g->menuVisibleRows + 1;
}

// One step of the cursor, up (-1) or down (+1), wrapping at either end.
void StepSelection(cGame_Statics* g, int32_t step) {
  g->menuSelection += step;
  if (g->menuSelection < 0) {
    g->menuSelection = g->menuCount - 1;
    // Wrapping upwards shows the end of the list. With 8 entries and 7 rows the scroll becomes 1;
    // the max keeps it at 0 for a list shorter than its window.
    g->menuScroll = std::max(0, g->menuCount - g->menuVisibleRows);
  } else if (g->menuSelection >= g->menuCount) {
    g->menuSelection = 0;
    g->menuScroll = 0;
  } else if (g->menuSelection < g->menuScroll) {
    // A single step leaves the window by one row at most, so moving the scroll by one brings the
    // selection back into view.
    g->menuScroll -= 1;
  } else if (g->menuSelection > g->menuScroll + g->menuVisibleRows - 1) {
    g->menuScroll += 1;
  }
}

bool IsPromotionEntry(int32_t text) { return text >= ui::kTextPromotionFirst && text <= ui::kTextPromotionLast; }

// Limiting the rows to the count also keeps the painters' modulo from showing an entry twice in a
// short list.
int32_t VisibleRows(const cGame_Statics* g) { return std::min(g->menuCount, g->menuVisibleRows); }

// The swinging frame's offset: 21 to 25 px, once round every 512 ms.
int32_t SwingOffset(const cGame_Statics* g) { return 23 + (2 * CvLib::fixedSin(g->gameTimeMs / 2)) / 256; }

}  // namespace

void cGame::setMenuList(int32_t slot, const int32_t* items, int32_t count, int32_t visibleRows) {
  cGame_Statics* g = GameStatics("cGame::setMenuList");
  if (!g || !g->menuItems) return;
  // A source longer than menuItems loses its tail. The count has to be in place before
  // restoreMenuSelection, which checks the remembered selection against it.
  g->menuCount = std::clamp(count, 0, g->menuItems->ElementCount());
  for (int32_t i = 0; i < g->menuCount; ++i) g->menuItems->Set(i, items[i]);
  restoreMenuSelection(slot, visibleRows);
}

void cGame::restoreMenuSelection(int32_t slot, int32_t visibleRows) {
  cGame_Statics* g = GameStatics("cGame::restoreMenuSelection");
  if (!g) return;
  g->menuVisibleRows = visibleRows;
  // A negative slot stands for a list without a remembered selection, which starts on its first
  // entry.
  g->menuSelection = slot >= 0 && g->menuSelections ? g->menuSelections->Get(slot) : 0;
  FitSelection(g);
}

// Disables the entries equal to itemId and, if remove is non-zero, takes the first of them out of
// the list. The comparison uses the whole entry, so one that is already disabled no longer
// matches. Disabling alone does not move the cursor, even when it rests on that entry.
void cGame::removeMenuItem(int32_t itemId, int32_t remove) {
  cGame_Statics* g = GameStatics("cGame::removeMenuItem");
  if (!g || !g->menuItems) return;
  int32_t first = -1;
  for (int32_t i = 0; i < g->menuCount; ++i) {
    if (g->menuItems->Get(i) != itemId) continue;
    g->menuItems->Set(i, itemId | kDisabled);
    if (first < 0) first = i;
  }
  if (!remove || first < 0) return;
  // Closes the gap by moving the later entries down one place. This also overwrites the disabled
  // mark just set, or the smaller count cuts it off if the entry was the last.
  for (int32_t i = first; i + 1 < g->menuCount; ++i) g->menuItems->Set(i, g->menuItems->Get(i + 1));
  g->menuCount -= 1;
  // The selection is refitted as an index: if it stood on the removed entry, it now names the one
  // that followed, or the first if none did.
  FitSelection(g);
}

// Only a released key counts; a list whose entries are all disabled keeps
// its cursor where it is.
void cGame::handleMenuKeys() {
  cGame_Statics* g = GameStatics("cGame::handleMenuKeys");
  if (!g || !g->menuItems || g->menuCount <= 0) return;
  const int32_t k = getReleasedKey();
  int32_t step = 0;
  if (k == kKeyUp || k == kKeyDigit0 + 2) step = -1;
  if (k == kKeyDown || k == kKeyDigit0 + 8) step = 1;
  if (step == 0) return;
  // Skipped entries go through StepSelection too, so the scroll keeps up with them. The limit of
  // menuCount steps is one full turn of the wrap, which ends the search when no entry is enabled.
  for (int32_t tries = 0; tries < g->menuCount; ++tries) {
    StepSelection(g, step);
    if (!Disabled(g->menuItems->Get(g->menuSelection))) break;
  }
  g->forceRepaint = 1;
}

void cGame::openMenu() {
  cGame_Statics* g = GameStatics("cGame::openMenu");
  if (!g) return;
  setMenuList(kMainMenuSlot, menu_lists::kMainMenu, static_cast<int32_t>(std::size(menu_lists::kMainMenu)),
              kMainMenuRows);
  // Difficulty 0 means that no game has been started, so there is nothing to continue. Taking the
  // entry out leaves seven of the eight, which fit the visible rows without scrolling.
  if (g->difficulty == 0) removeMenuItem(ui::kTextContinue, 1);
  // With remove 0 the entry stays in its place, greyed, until the save byte is set.
  if (!g->SaveRecord || g->SaveRecord->Get(kMissionSelectDoneByte) == 0) removeMenuItem(ui::kTextMissionSelect, 0);
  if (!PromotionAvailable()) removeMenuItem(ui::kTextPromotionFirst, 1);
}

MayThrow<void> cGame::paintMenuList(Graphics* gr, int32_t y) {
  RT_ENTRY();
  enum : int32_t { S_load };
  cGame_Statics* g = GameStatics("cGame::paintMenuList");
  CvLib_Statics* c = CvLibStatics("cGame::paintMenuList");
  ASprite_Statics* a = ASpriteStatics("cGame::paintMenuList");
  ASprite* font = SpriteAt(ui::kTextFont);
  if (!g || !c || !a || !gr || !font || !g->menuItems) return {};
  const int32_t rows = VisibleRows(g);
  if (rows <= 0) return {};
  // Centres the rows on y: 7 rows start 45 px above it, 4 rows start 22 px above it because the
  // half pixel is cut off.
  const int32_t firstCentre = y - ((rows - 1) * kRowStep) / 2;
  bool banner = false;
  int32_t bannerX = 0, bannerY = 0;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t centre = firstCentre + i * kRowStep;
    const int32_t entry = g->menuItems->Get((g->menuScroll + i) % g->menuCount);
    const int32_t text = entry & kTextMask;
    const bool promotion = IsPromotionEntry(text);
    String* shown = promotion ? LibraryStringConstant(kStr_PromoMenuLabel) : TextOrFallback(text);
    shown = shown ? shown->toUpperCase() : nullptr;
    font->updateStringSize(shown);
    // updateStringSize leaves its result in statics shared by the sprites, so the size is copied
    // before another text can be measured.
    const int32_t tw = a->textWidth, th = a->textHeight;
    int32_t palette = ui::kPaletteEntry;
    // The disabled test comes first, so a disabled entry gets no selection bar even when the
    // cursor rests on it.
    if (Disabled(entry)) {
      palette = ui::kPaletteDisabled;
    } else if ((g->menuScroll + i) % g->menuCount == g->menuSelection) {
      palette = ui::kPaletteHighlighted;
      gr->setColor(kSelectionBarColour);
      // The bar is 2 px taller than the text and sits slightly high: for a text height of 12 it
      // starts 9 px above the row's centre and is 14 px tall.
      gr->fillRect(kSelectionBarX, centre - (th + 2) / 2 - 2, kSelectionBarWidth, th + 2);
    }
    // The promotion's palette replaces the disabled or highlighted one chosen above; a bar already
    // drawn stays.
    if (promotion) palette = ui::kPalettePromotion;
    font->setPalette(palette);
    font->drawString(gr, shown, kListCentreX, centre, kAnchorCentre);
    if (promotion && PromotionAvailable()) {
      banner = true;
      // Half of text width plus screen width is the right edge of a text centred on the screen. On
      // a 320 px screen a 100 px text ends at 210 and the banner starts at 217. A wider text than
      // kWideEntry puts the banner below the row instead, with its x capped.
      if (tw > kWideEntry) {
        bannerX = std::min(kBannerMaxX, (tw + c->screenWidth) / 2 - 40);
        bannerY = centre + 16;
      } else {
        bannerX = (tw + c->screenWidth) / 2 + 7;
        bannerY = centre - 2;
      }
    }
  }
  // The load comes before promotionVisited is read, and after the rows have been drawn.
  RT_CALL(S_load, loadGame(), kThrown);
  if (banner && !g->promotionVisited) {
    // The blink counts paints of this list, not time: the banner changes between shown and hidden
    // on every fifth one that reaches this point.
    if (++g->bannerBlinkCounter == kBannerBlinkPaints) {
      g->bannerBlinkCounter = 0;
      g->bannerVisible = !g->bannerVisible;
    }
    Object* bannerImage = g->imageTable ? g->imageTable->Get(kBannerImage) : nullptr;
    auto* image = static_cast<javax_microedition_lcdui_Image*>(bannerImage);
    if (g->bannerVisible && image) gr->drawImage(image, bannerX, bannerY, kAnchorLeftCentre);
  }
  return {};
}

void cGame::paintMenuFrame(Graphics* gr, int32_t y) {
  cGame_Statics* g = GameStatics("cGame::paintMenuFrame");
  CvLib_Statics* c = CvLibStatics("cGame::paintMenuFrame");
  ASprite* sprite = SpriteAt(ui::kInterfaceSprite);
  if (!g || !c || !gr || !sprite) return;
  const int32_t rows = VisibleRows(g);
  const int32_t top = y - ((rows - 1) * kRowStep) / 2;
  // This is 5 px below the last row's centre: with 7 rows the top lies at y - 45 and the bottom at
  // y + 50.
  const int32_t bottom = top + kRowStep * rows - 10;
  const int32_t old = g->frameAnimOffset;
  const int32_t o = SwingOffset(g);
  const int32_t x = c->screenWidth / 2;
  // The covers go where the last paint left the moving pieces, and the pieces follow at the new
  // offset. Reversing the order could wipe out part of what was just drawn.
  sprite->paintFrame(gr, ui::kFrameSwingTopCover, x, top - old, 0);
  sprite->paintFrame(gr, ui::kFrameSwingTop, x, top - o, 0);
  sprite->paintFrame(gr, ui::kFrameSwingBottomCover, x, bottom + old, 0);
  sprite->paintFrame(gr, ui::kFrameSwingBottom, x, bottom + o, 0);
  // The next paint needs this offset for its covers. The mission select uses the same field for
  // its arrows.
  g->frameAnimOffset = o;
}

void cGame::paintScrollList(Graphics* gr, int32_t y) {
  cGame_Statics* g = GameStatics("cGame::paintScrollList");
  CvLib_Statics* c = CvLibStatics("cGame::paintScrollList");
  ASprite_Statics* a = ASpriteStatics("cGame::paintScrollList");
  ASprite* font = SpriteAt(ui::kSmallFont);
  ASprite* sprite = SpriteAt(ui::kInterfaceSprite);
  if (!g || !c || !a || !gr || !font || !g->menuItems) return;
  const int32_t rows = VisibleRows(g);
  if (rows <= 0) return;
  font->setPalette(ui::kPalettePlain);
  // Nine is half the row step, so the rows are centred and then raised by one whole step: for y =
  // 100, three rows have their centres at 64, 82 and 100.
  const int32_t firstCentre = y - (rows - 1) * 9 - 18;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t centre = firstCentre + i * kScrollRowStep;
    const int32_t index = (g->menuScroll + i) % g->menuCount;
    String* text = TextOrFallback(g->menuItems->Get(index) & kTextMask);
    text = text ? text->toUpperCase() : nullptr;
    font->updateStringSize(text);
    // The cursor is painted before the text so that the text lies on top. Without the interface
    // sprite the list still appears, but without cursor or end pieces.
    if (index == g->menuSelection && sprite) {
      sprite->paintFrame(gr, ui::kFrameScrollCursor, c->screenWidth / 2, centre - a->textHeight / 2 + 5, 0);
    }
    font->drawString(gr, text, kScrollCentreX, centre, kAnchorCentre);
  }
  if (sprite) {
    sprite->paintFrame(gr, ui::kFrameScrollTop, kScrollCentreX, firstCentre - 10, 0);
    sprite->paintFrame(gr, ui::kFrameScrollBottom, kScrollCentreX, firstCentre + kScrollRowStep * rows - 8, 0);
  }
}
