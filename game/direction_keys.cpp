// The eight directions as held keys (arrows, or the keypad's digits), and
// the two hidden key sequences of play.

#include <iterator>

#include "game/cgame.h"
#include "game/hidden_key_sequences.h"

namespace {

constexpr int32_t Digit(int32_t d) { return CvLib::kKeyDigit0 + d; }
constexpr int32_t kNone = -1;

// Direction d is held when both keys of one of its pairs are (kNone: the
// first key alone).
struct KeyPair {
  int32_t a;
  int32_t b;
};
struct DirectionKeys {
  KeyPair pairs[3];
};
constexpr DirectionKeys kDirections[] = {
    {{{CvLib::kKeyUp, kNone}, {Digit(2), kNone}, {kNone, kNone}}},                          // 0 up
    {{{CvLib::kKeyUp, CvLib::kKeyRight}, {Digit(3), kNone}, {Digit(2), Digit(6)}}},        // 1 up-right
    {{{CvLib::kKeyRight, kNone}, {Digit(6), kNone}, {kNone, kNone}}},                       // 2 right
    {{{CvLib::kKeyDown, CvLib::kKeyRight}, {Digit(9), kNone}, {Digit(8), Digit(6)}}},      // 3 down-right
    {{{CvLib::kKeyDown, kNone}, {Digit(8), kNone}, {kNone, kNone}}},                        // 4 down
    {{{CvLib::kKeyDown, CvLib::kKeyLeft}, {Digit(7), kNone}, {Digit(8), Digit(4)}}},       // 5 down-left
    {{{CvLib::kKeyLeft, kNone}, {Digit(4), kNone}, {kNone, kNone}}},                        // 6 left
    {{{CvLib::kKeyUp, CvLib::kKeyLeft}, {Digit(1), kNone}, {Digit(2), Digit(4)}}},         // 7 up-left
};

bool PairHeld(const KeyPair& p) {
  if (p.a == kNone) return false;
  return CvLib::isKeyHeld(p.a) && (p.b == kNone || CvLib::isKeyHeld(p.b));
}

// One sequence's step for the released key k: true when it completed.
bool Advance(const int32_t* sequence, int32_t* progress, int32_t k) {
  if (k == sequence[*progress]) {
    if (++*progress == hidden_key_sequences::kLength) {
      *progress = 0;
      return true;
    }
  } else if (k != -1) {
    *progress = 0;
  }
  return false;
}

}  // namespace

bool cGame::isDirectionKeyHeld(int32_t direction) {
  if (direction < 0 || direction >= static_cast<int32_t>(std::size(kDirections))) return false;
  for (const KeyPair& p : kDirections[direction].pairs) {
    if (PairHeld(p)) return true;
  }
  return false;
}

bool cGame::isDirectionHeldFor(int32_t direction, int64_t ms) {
  CvLib_Statics* c = CvLibStatics("cGame::isDirectionHeldFor");
  if (!c || !isDirectionKeyHeld(direction)) return false;
  return c->currentTimeMs - c->keyDownTimeMs >= ms;
}

int32_t cGame::checkHiddenSequences() {
  cGame_Statics* g = GameStatics("cGame::checkHiddenSequences");
  if (!g) return 0;
  const int32_t k = getReleasedKey();
  if (Advance(hidden_key_sequences::kBlind, &g->blindProgress, k)) {
    g->cheatAiBlind = !g->cheatAiBlind;
    return 1;
  }
  if (Advance(hidden_key_sequences::kInvulnerable, &g->invulnerableProgress, k)) {
    g->cheatInvulnerable = !g->cheatInvulnerable;
    return 1;
  }
  return 0;
}
