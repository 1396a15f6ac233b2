// Two overlays of the play screen: the script's choice box (who asks, the
// question and the answers with the chosen one marked) and the scope's
// sight with its hint.

#include "framework/asprite.h"
#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/menu_screen_support.h"
#include "game/save_record_layout.h"
#include "game/widgets.h"
#include "text_names.h"
#include "world/entity.h"

namespace ui = interface_numbers;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr int32_t kAnchorCentre = 3;
constexpr int32_t kChoiceMark = 102;
constexpr int32_t kSpeakerY = 67;
constexpr int32_t kQuestionY = 115;
constexpr int32_t kEntryX = 158;
constexpr int32_t kFirstEntryY = 189;
constexpr int32_t kEntryStep = 19;
// Only the remainder by this number picks the text, so a param of 3045 names text 45.
constexpr int32_t kSpeakerTextModulo = 1000;
constexpr int32_t kSightClear = 103;
constexpr int32_t kSightBlocked = 104;
constexpr int32_t kScopeAreaHeight = 287;
constexpr int32_t kSightBlinkBit = 512;
constexpr int32_t kHintX = 205;
constexpr int32_t kHintWideX = 216;
constexpr int32_t kHintY = 270;
// The language whose hint is drawn further right.
constexpr int32_t kWideHintLanguage = 10;

// The speaker's name: the text its type keeps in one of its params.
String* SpeakerName(const Entity* speaker) {
  // The speaker's type indexes speakerTextEntry, which gives the position in the speaker's params
  // that holds the name. Each index is checked before its read, and a type or entry out of range,
  // negative ones included, gives null, so no name is drawn.
  Entity_Statics* w = EntityStatics("choice speaker");
  if (!w || !w->speakerTextEntry || !speaker->params) return nullptr;
  if (speaker->type < 0 || speaker->type >= w->speakerTextEntry->ElementCount()) return nullptr;
  const int32_t entry = w->speakerTextEntry->Get(speaker->type);
  if (entry < 0 || entry >= speaker->params->ElementCount()) return nullptr;
  return TextOrFallback(speaker->params->Get(entry) % kSpeakerTextModulo);
}

// An entry is itself an int array whose first number is its text. A missing or empty entry gives
// -1, which the painter skips.
int32_t EntryText(const cGame_Statics* g, int32_t i) {
  if (!g->choiceEntries || i >= g->choiceEntries->ElementCount()) return -1;
  auto* entry = static_cast<IntArray*>(g->choiceEntries->Get(i));
  return entry && entry->ElementCount() > 0 ? entry->Get(0) : -1;
}

}  // namespace

// Painted back to front: panel, speaker, question, then the answers. Nothing is drawn until both a
// speaker and the player exist.
void cGame::paintChoiceMenu() {
  cGame_Statics* g = GameStatics("cGame::paintChoiceMenu");
  CvLib_Statics* c = CvLibStatics("cGame::paintChoiceMenu");
  if (!g || !c || !c->currentGraphics || !g->choiceSpeaker || !g->player) return;
  Graphics* gr = c->currentGraphics;
  const int32_t cx = c->screenWidth / 2;
  ASprite* sprite = SpriteAt(ui::kInterfaceSprite);
  if (sprite) sprite->paintFrame(gr, ui::kFramePopupPanel, cx, c->screenHeight / 2 - 13, 0);
  if (String* name = SpeakerName(g->choiceSpeaker)) {
    drawText(ui::kTextFont, ui::kPaletteSpeaker, name, 160, kSpeakerY, kAnchorCentre);
  }
  ASprite* small = SpriteAt(ui::kSmallFont);
  // Without the small font the panel and the name still stand, but the question and answers are
  // left out.
  if (!small) return;
  // drawPage and drawString take no palette, so it is set on the font beforehand.
  small->setPalette(ui::kPalettePlain);
  if (g->choiceTitle) small->drawPage(gr, g->choiceTitle, 160, kQuestionY, kAnchorCentre);
  for (int32_t i = 0; i < g->choiceCount; ++i) {
    // Rows run down at 189, 208, 227 and so on.
    const int32_t y = kFirstEntryY + kEntryStep * i;
    // The mark shares the answer's position and goes first, so the text lies over it.
    if (i == g->choiceSelection && sprite) sprite->paintFrame(gr, kChoiceMark, kEntryX, y, 0);
    const int32_t text = EntryText(g, i);
    // A row without a text stays blank but keeps its place, so the later answers do not move up.
    if (text >= 0) small->drawString(gr, TextOrFallback(text), kEntryX, y, kAnchorCentre);
  }
}

void cGame::paintBlinkingPrompt(int32_t x, int32_t y) {
  cGame_Statics* g = GameStatics("cGame::paintBlinkingPrompt");
  CvLib_Statics* c = CvLibStatics("cGame::paintBlinkingPrompt");
  Entity_Statics* w = EntityStatics("cGame::paintBlinkingPrompt");
  if (!g || !c || !w || !c->currentGraphics) return;
  Graphics* gr = c->currentGraphics;
  gr->setClip(0, 0, c->screenWidth, kScopeAreaHeight);
  if (g->playAreaClearPending) {
    // Cleared as it is used, so one request whitens the area for a single paint.
    g->playAreaClearPending = 0;
    gr->setColor(0xFFFFFF);
    gr->fillRect(0, 0, c->screenWidth, kScopeAreaHeight);
  }
  if (ASprite* sprite = SpriteAt(ui::kInterfaceSprite)) {
    // A clear line shows a steady sight; a blocked one shows its own frame only while the clock
    // bit is set.
    if (g->scopeLineClear) {
      sprite->paintFrame(gr, kSightClear, x, y, 0);
    } else if (menu_screens::ClockBitSet(kSightBlinkBit)) {
      sprite->paintFrame(gr, kSightBlocked, x, y, 0);
    }
  }
  // The full clip comes back before the early return below, so later painting is not cut off at
  // row 287.
  gr->setClip(0, 0, c->screenWidth, c->screenHeight);
  if (w->scopeShotPending) return;
  // Without a save record the hint takes the usual x, 205.
  const bool wide = g->SaveRecord && g->SaveRecord->Get(save_record::kLanguage) == kWideHintLanguage;
  drawText(ui::kTextFont, ui::kPalettePlain, TextOrFallback(kText_ScopeHint), wide ? kHintWideX : kHintX, kHintY,
           kAnchorCentre);
}
