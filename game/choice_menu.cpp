// The script's choice menu while it is open: the cursor moves with wrap-round
// and a selection plays the entry's cinematic as the game returns to the mode
// it was in.

#include "game/cgame.h"

namespace {

constexpr int32_t kKeyDigit2 = CvLib::kKeyDigit0 + 2;
constexpr int32_t kKeyDigit5 = CvLib::kKeyDigit0 + 5;
constexpr int32_t kKeyDigit8 = CvLib::kKeyDigit0 + 8;
constexpr int32_t kHudWeaponArea = 2;
constexpr int32_t kPlayCinematic = 100;

bool Pressed(int32_t a, int32_t b) { return CvLib::isKeyPressed(a) || CvLib::isKeyPressed(b); }

// Gives the id held in element 1 of the selected entry. No entry list, a selection outside it or
// an entry that is not an int array gives -1.
int32_t ChosenCinematic(const cGame_Statics* g) {
  if (!g->choiceEntries || g->choiceSelection < 0 || g->choiceSelection >= g->choiceEntries->ElementCount()) {
    return -1;
  }
  Object* entry = g->choiceEntries->Get(g->choiceSelection);
  return entry && ClassIndexOf(entry) == k_IntArray ? static_cast<IntArray*>(entry)->Get(1) : -1;
}

}  // namespace

MayThrow<void> cGame::updateChoiceMenu() {
  RT_ENTRY();
  enum : int32_t { S_play };
  cGame_Statics* g = GameStatics("cGame::updateChoiceMenu");
  if (!g || g->choiceCount <= 0) return {};
  if (Pressed(kKeyDigit2, kKeyUp)) {
    g->choicePreviousSelection = g->choiceSelection;
    // Up from the first entry wraps to the last: with three entries, 0 becomes 2. Down does the
    // reverse, 2 to 0.
    g->choiceSelection = g->choiceSelection > 0 ? g->choiceSelection - 1 : g->choiceCount - 1;
  } else if (Pressed(kKeyDigit8, kKeyDown)) {
    g->choicePreviousSelection = g->choiceSelection;
    g->choiceSelection = g->choiceSelection + 1 < g->choiceCount ? g->choiceSelection + 1 : 0;
  } else if (Pressed(kKeyDigit5, kKeyFire)) {
    const int32_t cinematic = ChosenCinematic(g);
    // The old mode comes back before the command runs, because beginCinematic sets a mode of its
    // own and a later restore would overwrite it.
    setInGameMode(g->previousInGameMode);
    RT_CALL(S_play, executeScriptCommand(kPlayCinematic, 0, cinematic, -1, -1), kThrown);
    // Reached only when the command did not throw.
    resetKeys();
    g->hudDirty |= kHudWeaponArea;
  }
  return {};
}
