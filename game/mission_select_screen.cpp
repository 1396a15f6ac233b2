// Mission select (state 7): one mission at a time with its description,
// left and right through the missions the saved game offers, a mission
// played again from its start in replay mode.

#include "framework/asprite.h"
#include "game/cgame.h"
#include "game/interface_numbers.h"
#include "game/menu_screen_support.h"
#include "game/mission_tables.h"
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

// One mission is shown at a time: missionCursor is the position, and menuCount holds the number of
// missions offered instead of the length of an item list. Entering takes both from the saved data,
// the left and right keys move the cursor within that range, and leaving stores it for the next
// visit. The background, title and panel are redrawn on demand, while the arrows move with every
// paint and cover their own previous position.
constexpr int32_t kPanelFrame = 85;
constexpr int32_t kArrowLeft = 78;
constexpr int32_t kArrowLeftCover = 82;
constexpr int32_t kArrowRight = 66;
constexpr int32_t kArrowRightCover = 80;
constexpr int32_t kArrowLeftX = 77;
constexpr int32_t kArrowRightX = 258;
constexpr int32_t kArrowY = 51;
constexpr int32_t kTitleX = 67;
constexpr int32_t kTitleY = 26;
constexpr int32_t kAnchorLeftCentre = 6;
// The arrows start anew on entering.
constexpr int32_t kArrowsUnplaced = -999;

void SetSoftKeysFor(int32_t mission) {
  // The confirm label follows the same test as the confirm key in Update, which ignores a locked
  // mission.
  cGame::setSoftKeys(ui::kTextCancel, cGame::IsMissionUnlocked(mission) ? ui::kTextConfirm : ui::kSoftKeyNone, 0);
}

void Enter(cGame_Statics* g) {
  cGame::setSoftKeys(ui::kTextCancel, ui::kTextConfirm, 0);
  // Difficulty 0 means that no game has been started; a mission replayed from here needs a real
  // one, and the choices start at 1.
  if (g->difficulty == 0) g->difficulty = 1;
  // No arrows have been drawn yet, so the first covers must miss the screen: the offset puts the
  // left one at x 1076 and the right one at -741.
  g->frameAnimOffset = kArrowsUnplaced;
  cGame::countVisibleMissions();
  g->forceRepaint = 1;
}

void Update(cGame_Statics* g) {
  const int32_t k = ms::ReleasedKey();
  // Comparing with the old position limits the full repaint to real moves; pressing left on the
  // first mission changes nothing, as the cursor does not wrap.
  const int32_t before = g->missionCursor;
  if (ms::IsLeftKey(k)) {
    if (g->missionCursor > 0) g->missionCursor -= 1;
  } else if (ms::IsRightKey(k)) {
    if (g->missionCursor < g->menuCount - 1) g->missionCursor += 1;
  } else if (ms::IsConfirmKey(k)) {
    if (cGame::IsMissionUnlocked(g->missionCursor)) {
      // Both fields must be set before the load is started, which takes its level from levelIndex.
      g->replayMode = 1;
      g->levelIndex = mission_tables::kMissions[g->missionCursor].level;
      ms::StartLoadingTheLevel();
    }
  } else if (ms::IsBackKey(k)) {
    cGame::requestState(cGame::kStateMainMenu);
  }
  if (g->missionCursor != before) {
    g->forceRepaint = 1;
    SetSoftKeysFor(g->missionCursor);
  }
}

// "Mission" and the mission's number.
String* Title(int32_t number) {
  StringBuffer* sb = New<StringBuffer>();
  if (!sb) return nullptr;
  LocalRoots<1> roots;
  // The builder is kept rooted while the calls below may allocate, so a collection cannot take it
  // away.
  roots[0] = sb;
  sb->_init_();
  sb->append_String(TextOrFallback(kText_MissionLabel));
  sb->append_String(LibraryStringConstant(kStr_MissionNumberSeparator));
  sb->append_int(number);
  return sb->toString();
}

void PaintArrows(cGame_Statics* g, Graphics* gr, ASprite* sprite) {
  const int32_t t = ms::ArrowWave(g->frameCounter);
  const int32_t old = g->frameAnimOffset;
  // An arrow that vanishes at either end needs no cover, because the move that brought the cursor
  // there also forced a full repaint.
  if (g->missionCursor > 0) {
    sprite->paintFrame(gr, kArrowLeftCover, kArrowLeftX - old, kArrowY, 0);
    // The arrows swing outwards in mirror image: at wave value 3 they stand at x 74 and 261.
    sprite->paintFrame(gr, kArrowLeft, kArrowLeftX - t, kArrowY, 0);
  }
  if (g->missionCursor < g->menuCount - 1) {
    sprite->paintFrame(gr, kArrowRightCover, old + kArrowRightX, kArrowY, 0);
    sprite->paintFrame(gr, kArrowRight, t + kArrowRightX, kArrowY, 0);
  }
  g->frameAnimOffset = t;
}

void Paint(cGame_Statics* g, CvLib_Statics* c, Graphics* gr) {
  ASprite* sprite = SpriteAt(ui::kInterfaceSprite);
  if (g->forceRepaint || c->resumed) {
    ms::PaintBackground(gr);
    if (sprite) sprite->paintFrame(gr, kPanelFrame, c->screenWidth / 2, c->screenHeight / 2, 0);
    LocalRoots<1> roots;
    String* title = Title(g->missionCursor + 1);
    roots[0] = title;
    cGame::drawText(ui::kTextFont, ui::kPaletteEntry, title, kTitleX, kTitleY, kAnchorLeftCentre);
    cGame::paintMissionPanel(gr);
    // Opens the clip to the whole screen again after the panel, so that the arrows below are not
    // cut.
    gr->setClip(0, 0, c->screenWidth, c->screenHeight);
    g->forceRepaint = 0;
  }
  if (sprite) PaintArrows(g, gr, sprite);
}

}  // namespace

MayThrow<void> cGame::handleMissionSelectState(cGame*, int32_t message) {
  cGame_Statics* g = GameStatics("mission select");
  CvLib_Statics* c = CvLibStatics("mission select");
  if (!g || !c) return {};
  switch (message) {
    case kMessageEnter:
      Enter(g);
      break;
    case kMessageUpdate:
      Update(g);
      break;
    case kMessagePaint:
      if (c->currentGraphics) Paint(g, c, c->currentGraphics);
      break;
    case kMessageLeave:
      // countVisibleMissions reads this slot on the next entry.
      if (g->menuSelections) g->menuSelections->Set(ms::kSlotMissionSelect, g->missionCursor);
      break;
    default:
      break;
  }
  return {};
}
