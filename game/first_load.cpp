// The first load (state 2): the fonts, the texts of the saved language and
// the two opening pictures come in while a timed opening runs: a white
// field, then two pages of text on black; after 9.6 s of game time the
// menus' staged load follows.

#include "classlib/support/string_constant_lookup.h"
#include "framework/asprite.h"
#include "game/corv_thorn.h"
#include "game/cgame.h"
#include "game/save_record_layout.h"
#include "game/widgets.h"
#include "runtime/local_roots.h"
#include "string_constant_names.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// Both picture slots double as the sprite number passed to loadSprite, so changing one moves the
// picture's place in the table and also changes which sprite is read.
constexpr int32_t kPictureSlotA = 0;
constexpr int32_t kPictureSlotB = 1;
constexpr int32_t kFontSlot = 2;
constexpr int32_t kFontEntry = 2;
constexpr int32_t kFontPalettes = 7;
constexpr int32_t kCharMapEntry = 0;
constexpr int32_t kSharedTextTable = 1;
constexpr int32_t kFirstTextTable = 0;

// The opening's timing in game time.
constexpr int32_t kFirstPageMs = 3200;
constexpr int32_t kSecondPageMs = 6400;
// Compared with >=, so the opening still holds at 9600 ms and ends at the first update that sees
// 9601 or more.
constexpr int32_t kEndMs = 9601;
constexpr int32_t kFirstPage = 33;
constexpr int32_t kSecondPage = 66;
constexpr int32_t kFirstPageText = 143;
constexpr int32_t kSecondPageText = 142;
constexpr int32_t kTextMargin = 30;
constexpr int32_t kPictureY = 125;
constexpr int32_t kFirstPageTextY = 220;
// The MIDP anchor bits HCENTER (1) and VCENTER (2) together: x and y name the middle of the text.
constexpr int32_t kAnchorCentre = 3;


void SetSprite(cGame_Statics* g, int32_t slot, ASprite* sprite) {
  if (g->spriteTable) g->spriteTable->Set(slot, sprite);
}

// The palette variant is on when the property says so.
bool PaletteVariantChosen() {
  CorvThorn_Statics* m = BoundStatics<CorvThorn_Statics>::Get("first load");
  if (!m || !m->midletInstance) return false;
  String* value = m->midletInstance->getAppProperty(LibraryStringConstant(kStr_PropPaletteVariant));
  return value && value->equals(LibraryStringConstant(kStr_PaletteVariantValue));
}

// Each pack is closed before the next is opened, and loadSprite and readPackArray depend on which
// one is open, so the steps cannot be reordered freely. A call that throws ends the sequence
// there.
MayThrow<void> Enter(cGame_Statics* g) {
  RT_ENTRY();
  enum : int32_t { S_ui, S_a, S_b, S_close, S_texts, S_fonts, S_font, S_map, S_closeFonts };
  ASprite* sprite = nullptr;
  RT_CALL(S_ui, CvLib::openPack(LibraryStringConstant(kStr_UiPackName)), kThrown);
  RT_ASSIGN(sprite, S_a, cGame::loadSprite(kPictureSlotA, 1, true, true), kThrown);
  // Stored at once: the local pointer is no root, while the sprite table keeps the picture alive
  // during the loads that follow.
  SetSprite(g, kPictureSlotA, sprite);
  RT_ASSIGN(sprite, S_b, cGame::loadSprite(kPictureSlotB, 1, true, true), kThrown);
  SetSprite(g, kPictureSlotB, sprite);
  RT_CALL(S_close, CvLib::closePack(), kThrown);
  {
    LocalRoots<1> roots;
    // The name is rooted because loading the texts can allocate while it is still in use.
    roots[0] = TextPackName();
    RT_CALL(S_texts, CvLib::loadTextPack(static_cast<String*>(roots[0]), kSharedTextTable, kFirstTextTable),
            kThrown);
  }
  RT_CALL(S_fonts, CvLib::openPack(LibraryStringConstant(kStr_FontPackName)), kThrown);
  RT_ASSIGN(sprite, S_font, cGame::loadSprite(kFontEntry, kFontPalettes, false, false), kThrown);
  SetSprite(g, kFontSlot, sprite);
  Object* map = nullptr;
  RT_ASSIGN(map, S_map, CvLib::readPackArray(kCharMapEntry), kThrown);
  // The pack entry arrives as a plain Object, so its class is checked before the cast; anything
  // but a short array leaves the font's character map as it was.
  if (sprite && map && ClassIndexOf(map) == k_ShortArray) sprite->setCharMap(static_cast<ShortArray*>(map));
  RT_CALL(S_closeFonts, CvLib::closePack(), kThrown);
  // 0 matches neither page number, so the first page painted is laid out afresh even if this state
  // is entered again.
  g->firstLoadTextId = 0;
  g->paletteVariant = PaletteVariantChosen();
  return {};
}

// A page's text laid out once: wrapped to the screen less its margins, the
// line table copied out of the font's shared one.
void LayOutPage(cGame_Statics* g, int32_t page, int32_t text, ASprite* font, int32_t width) {
  // Paint calls this on every frame of a page; the number check limits the wrapping and copying to
  // the first.
  if (g->firstLoadTextId == page) return;
  g->firstLoadTextId = page;
  g->firstLoadText = TextOrFallback(text);
  // Dropped before the new layout, so DrawPage cannot pair the new text with the old page's line
  // table. If a step below gives up, the lines stay null and nothing is drawn.
  g->firstLoadTextLines = nullptr;
  if (!font) return;
  font->updateStringSize(g->firstLoadText);
  g->firstLoadTextLineHeight = font->getLineSpacing();
  // The margin is the total for both sides: a 320-pixel screen wraps at 290, and centring the text
  // leaves 15 pixels left and right.
  ShortArray* shared = font->wrapText(g->firstLoadText, width - kTextMargin);
  if (!shared) return;
  ShortArray* copy = NewShortArray(shared->ElementCount());
  if (!copy) return;
  for (int32_t i = 0; i < copy->ElementCount(); ++i) copy->Set(i, shared->Get(i));
  g->firstLoadTextLines = copy;
}

void DrawPage(cGame_Statics* g, Graphics* gr, ASprite* font, int32_t x, int32_t y) {
  if (font && g->firstLoadTextLines) {
    font->drawWrappedPage(gr, g->firstLoadText, g->firstLoadTextLines, x, y, 0, -1, kAnchorCentre);
  }
}

void Paint(cGame_Statics* g, CvLib_Statics* c) {
  Graphics* gr = c->currentGraphics;
  if (!gr) return;
  const int32_t w = c->screenWidth, h = c->screenHeight;
  ASprite* font = SpriteAt(kFontSlot);
  // Each limit belongs to the later phase: 3199 ms is still white, 3200 shows the first page, 6399
  // is its last possible moment and 6400 shows the second.
  if (g->gameTimeMs < kFirstPageMs) {
    gr->setColor(0xFFFFFF);
    gr->fillRect(0, 0, w, h);
    return;
  }
  gr->setColor(0);
  gr->fillRect(0, 0, w, h);
  if (g->gameTimeMs < kSecondPageMs) {
    LayOutPage(g, kFirstPage, kFirstPageText, font, w);
    if (ASprite* picture = SpriteAt(kPictureSlotB)) picture->paintFrame(gr, 0, w / 2, kPictureY, 0);
    // Palette 1 exists only when the font was loaded with at least two.
    if (font && font->paletteCount > 1) font->setPalette(1);
    DrawPage(g, gr, font, w / 2, kFirstPageTextY);
    return;
  }
  LayOutPage(g, kSecondPage, kSecondPageText, font, w);
  DrawPage(g, gr, font, w / 2, h / 2);
}

}  // namespace

MayThrow<void> cGame::handleFirstLoadState(cGame*, int32_t message) {
  RT_ENTRY();
  enum : int32_t { S_enter };
  cGame_Statics* g = GameStatics("cGame::handleFirstLoadState");
  CvLib_Statics* c = CvLibStatics("cGame::handleFirstLoadState");
  if (!g || !c) return {};
  switch (message) {
    case kMessageEnter:
      RT_CALL(S_enter, Enter(g), kThrown);
      break;
    case kMessageUpdate:
      // gameTimeMs grows by a fixed step per frame run, not by the clock, so a slow load on entry
      // does not shorten the opening.
      if (g->gameTimeMs >= kEndMs) {
        g->loadingTargetState = kStateSplash;
        g->loadingTitleKind = kLoadingTitleBootPicture;
        g->nextLoadingKind = kLoadMenus;
        // This only records the request. The same frame still paints, then sends the leave
        // message, and the loading state enters on the next frame with the fields set above.
        requestState(kStateLoading);
      }
      break;
    case kMessagePaint:
      Paint(g, c);
      break;
    case kMessageLeave:
      // The pictures and the page text are released here, but the font stays in slot 2 of the
      // sprite table.
      SetSprite(g, kPictureSlotA, nullptr);
      SetSprite(g, kPictureSlotB, nullptr);
      g->firstLoadText = nullptr;
      g->firstLoadTextLines = nullptr;
      break;
    default:
      break;
  }
  return {};
}
