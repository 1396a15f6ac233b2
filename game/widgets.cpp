// The small drawing blocks the screens share: texts by number, text in a
// font's colour, the soft-key bar and the progress bar.

#include "game/widgets.h"

#include "classlib/support/string_constant_lookup.h"
#include "framework/asprite.h"
#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/save_record_layout.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/string_buffer.h"
#include "string_constant_names.h"

namespace ui = interface_numbers;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// Anchors are the sums MIDP's Graphics defines: 36 is BOTTOM (32) plus LEFT (4), and 40 is BOTTOM
// plus RIGHT (8).
constexpr int32_t kAnchorLeftBottom = 36;
constexpr int32_t kAnchorRightBottom = 40;
constexpr int32_t kSoftKeyBarHeight = 20;
constexpr int32_t kSoftKeyInset = 3;

// The progress bar's box at the top of the screen.
constexpr int32_t kBarX = 140;
constexpr int32_t kBarY = 15;
constexpr int32_t kBarWidth = 40;
constexpr int32_t kBarHeight = 8;
constexpr int32_t kBarFill = 0x00FF00;

// One soft key: nothing, its icon at the corner, or its text.
struct SoftKeyPlace {
  int32_t textX;
  int32_t anchor;
  int32_t iconX;
  int32_t iconFrame;
};

// label is either one of the two reserved values or a text number. The caller must have set the
// font's palette already.
void PaintSoftKey(Graphics* g, ASprite* font, int32_t label, const SoftKeyPlace& at, int32_t bottom) {
  if (label == ui::kSoftKeyNone) return;
  if (label == ui::kSoftKeyIcon) {
    if (ASprite* sprite = SpriteAt(ui::kInterfaceSprite)) sprite->paintFrame(g, at.iconFrame, at.iconX, bottom, 0);
    return;
  }
  font->drawString(g, TextOrFallback(label), at.textX, bottom + 1, at.anchor);
}

}  // namespace

ASprite* SpriteAt(int32_t slot) {
  cGame_Statics* g = GameStatics("SpriteAt");
  // An index outside the table gives null instead of reaching the table's Get. A slot inside it
  // can still be null, so callers test the result either way.
  if (!g || !g->spriteTable || slot < 0 || slot >= g->spriteTable->ElementCount()) return nullptr;
  return static_cast<ASprite*>(g->spriteTable->Get(slot));
}

String* TextOrFallback(int32_t id) {
  String* text = CvLib::getString(id);
  return text ? text : LibraryStringConstant(kStr_Empty);
}

String* TextPackName() {
  cGame_Statics* g = GameStatics("TextPackName");
  // Without game statics or a save record the language falls back to index 0.
  const int32_t language = g && g->SaveRecord ? g->SaveRecord->Get(save_record::kLanguage) : 0;
  StringBuffer* sb = New<StringBuffer>();
  if (!sb) return nullptr;
  LocalRoots<1> roots;
  roots[0] = sb;
  sb->_init_();
  sb->append_String(LibraryStringConstant(kStr_TextPackPrefix));
  sb->append_String(CvLib::getLanguageCode(language));
  return sb->toString();
}

void cGame::drawText(int32_t fontSlot, int32_t palette, String* text, int32_t x, int32_t y, int32_t anchor) {
  ASprite* font = SpriteAt(fontSlot);
  CvLib_Statics* c = CvLibStatics("cGame::drawText");
  if (!font || !c) return;
  // The font sprite is shared and keeps this palette after the call, so each user sets its own
  // before drawing, as paintSoftKeys does.
  font->setPalette(palette);
  font->drawString(c->currentGraphics, text, x, y, anchor);
}

void cGame::paintSoftKeys(Graphics* g) {
  cGame_Statics* s = GameStatics("cGame::paintSoftKeys");
  CvLib_Statics* c = CvLibStatics("cGame::paintSoftKeys");
  if (!s || !c || !g) return;
  if (s->softKeyBarVisible) {
    g->setColor(0);
    // The bar is the bottom 20 rows: on a screen 240 high it starts at y 220. The labels below are
    // painted whether or not it is filled.
    g->fillRect(0, c->screenHeight - kSoftKeyBarHeight, c->screenWidth, kSoftKeyBarHeight);
  }
  ASprite* font = SpriteAt(ui::kTextFont);
  if (!font) return;
  font->setPalette(ui::kPalettePlain);
  PaintSoftKey(g, font, s->leftSoftKey, {kSoftKeyInset, kAnchorLeftBottom, 0, ui::kFrameLeftSoftIcon},
               c->screenHeight);
  // The right key mirrors the left: on a screen 240 wide its text ends at x 237, while its icon is
  // placed at x 240, the screen's edge.
  PaintSoftKey(g, font, s->rightSoftKey,
               {c->screenWidth - kSoftKeyInset, kAnchorRightBottom, c->screenWidth, ui::kFrameRightSoftIcon},
               c->screenHeight);
}

// The fill is value * 40 / max, so 3 of 4 steps give 30 pixels. The product is taken in 64 bits so
// that a large value cannot overflow. The fill is not clamped, so callers keep value between 0 and
// max.
void cGame::paintProgressBar(int32_t value, int32_t max) {
  CvLib_Statics* c = CvLibStatics("cGame::paintProgressBar");
  Graphics* g = c ? c->currentGraphics : nullptr;
  if (!g) return;
  g->setColor(0);
  g->fillRect(kBarX, kBarY, kBarWidth, kBarHeight);
  // A load of no steps shows an empty bar rather than dividing by zero.
  const int32_t fill = max > 0 ? static_cast<int32_t>(static_cast<int64_t>(value) * kBarWidth / max) : 0;
  g->setColor(kBarFill);
  g->fillRect(kBarX, kBarY, fill, kBarHeight);
  g->setColor(0xFFFFFF);
  // The outline is drawn last, over the fill. MIDP's drawRect covers one pixel more than the given
  // width and height, so its right and bottom edges lie just outside the filled box.
  g->drawRect(kBarX, kBarY, kBarWidth, kBarHeight);
}
