// The main menu's two hidden key sequences: A opens every mission and
// piece of gear at once, B opens the next mission or item in a fixed order.
// Each completed sequence saves, rebuilds the main menu and says what it
// opened.

#include <iterator>

#include "game/cgame.h"
#include "game/hidden_key_sequences.h"
#include "game/menu_screen_support.h"
#include "game/widgets.h"
#include "runtime/local_roots.h"
#include "text_names.h"

namespace {

// What sequence A sets.
constexpr int32_t kAllOpenBytes[] = {28, 29, 30, 31, 32, 33, 34, 35, 36, 40, 52, 56, 57, 59, 67, 68};
// What sequence B opens, one a time in this order, and the item whose
// heading names it.
struct Opening {
  int32_t byte;
  int32_t item;
};
constexpr Opening kOneByOne[] = {{56, 0}, {29, 1}, {30, 2}, {31, 3},  {67, 10}, {32, 4},
                                 {33, 5}, {34, 6}, {68, 11}, {35, 7}, {36, 8},  {57, 9}};
constexpr int32_t kItemHeadingText = 198;

// One sequence's step for the released key k (-1: none): true when the
// sixth key completed it.
bool Advance(const IntArray* sequence, int32_t* progress, int32_t k) {
  if (!sequence || k == -1) return false;
  if (k != sequence->Get(*progress)) {
    *progress = 0;
    return false;
  }
  if (++*progress < sequence->ElementCount()) return false;
  *progress = 0;
  return true;
}

void StartOpening(cGame_Statics* g) {
  if (g->difficulty == 0) g->difficulty = 1;
  g->replayMode = 0;
}

// Saved, and the main menu rebuilt from the top to show what opened.
MayThrow<void> ShowOpened(cGame_Statics* g) {
  RT_ENTRY();
  enum : int32_t { S_save };
  RT_CALL(S_save, cGame::saveGame(), kThrown);
  g->menuSelections->Set(menu_screens::kSlotMainMenu, 0);
  cGame::openMenu();
  return {};
}

MayThrow<int32_t> OpenEverything(cGame_Statics* g) {
  RT_ENTRY();
  enum : int32_t { S_shown };
  StartOpening(g);
  for (int32_t at : kAllOpenBytes) g->SaveRecord->Set(at, 1);
  RT_CALL(S_shown, ShowOpened(g), kThrown);
  cGame::showMessagePopup(kText_CheatAllOpen);
  return 1;
}

MayThrow<int32_t> OpenTheNext(cGame_Statics* g) {
  RT_ENTRY();
  enum : int32_t { S_shown };
  const Opening* next = nullptr;
  for (const Opening& o : kOneByOne) {
    if (g->SaveRecord->Get(o.byte) == 0) {
      next = &o;
      break;
    }
  }
  // With everything open the sequence changes nothing.
  if (!next) return 0;
  StartOpening(g);
  g->SaveRecord->Set(next->byte, 1);
  RT_CALL(S_shown, ShowOpened(g), kThrown);
  LocalRoots<1> roots;
  String* message = CvLib::formatStringWith(TextOrFallback(kText_CheatOneOpen),
                                            TextOrFallback(kItemHeadingText + next->item));
  roots[0] = message;
  cGame::showMessagePopup_String(message);
  return 1;
}

}  // namespace

void cGame::BuildCheatSequences() {
  cGame_Statics* g = GameStatics("cGame::BuildCheatSequences");
  if (!g) return;
  g->cheatSequenceA = NewIntArray(hidden_key_sequences::kLength);
  for (int32_t i = 0; g->cheatSequenceA && i < hidden_key_sequences::kLength; ++i) {
    g->cheatSequenceA->Set(i, hidden_key_sequences::kSequenceA[i]);
  }
  g->cheatSequenceB = NewIntArray(hidden_key_sequences::kLength);
  for (int32_t i = 0; g->cheatSequenceB && i < hidden_key_sequences::kLength; ++i) {
    g->cheatSequenceB->Set(i, hidden_key_sequences::kSequenceB[i]);
  }
}

MayThrow<int32_t> cGame::checkCheatCodes() {
  RT_ENTRY();
  enum : int32_t { S_all, S_next };
  cGame_Statics* g = GameStatics("cGame::checkCheatCodes");
  if (!g || !g->SaveRecord || !g->menuSelections) return 0;
  const int32_t k = getReleasedKey();
  if (Advance(g->cheatSequenceA, &g->cheatProgressA, k)) {
    int32_t done = 0;
    RT_ASSIGN(done, S_all, OpenEverything(g), kThrown);
    return done;
  }
  if (Advance(g->cheatSequenceB, &g->cheatProgressB, k)) {
    int32_t done = 0;
    RT_ASSIGN(done, S_next, OpenTheNext(g), kThrown);
    return done;
  }
  return 0;
}
