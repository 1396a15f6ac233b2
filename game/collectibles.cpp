// The eight collectibles: found, rewarded, and their reward paid out; and
// the loop flags of cinematic tracks.

#include "game/cgame.h"
#include "game/script_commands.h"

namespace {

// Found and rewarded flags share one int, eight bits apart: collectible 3 is found at bit 3 (value
// 8) and rewarded at bit 11 (value 2048).
constexpr int32_t kRewardedShift = 8;
constexpr int32_t kTrackLoops = 2;
constexpr int32_t kRewardDialogue = -102;

bool InRange(int32_t i) { return i >= 0 && i < cGame::kCollectibleCount; }

int32_t Bits() {
  cGame_Statics* g = GameStatics("collectibles");
  return g ? g->collectibleBits : 0;
}

}  // namespace

bool cGame::isCollectibleFound(int32_t i) { return InRange(i) && (Bits() >> i & 1); }

bool cGame::isCollectibleRewarded(int32_t i) { return InRange(i) && (Bits() >> (kRewardedShift + i) & 1); }

MayThrow<void> cGame::rewardCollectibles() {
  RT_ENTRY();
  enum : int32_t { S_pay, S_show };
  cGame_Statics* g = GameStatics("cGame::rewardCollectibles");
  if (!g) return {};
  int32_t total = 0;
  for (int32_t i = 0; i < kCollectibleCount; ++i) {
    if (isCollectibleFound(i) && !isCollectibleRewarded(i)) {
      total += kCollectibleReward;
      // Marked before the payment below, so a later call skips this collectible and does not pay
      // it twice.
      g->collectibleBits |= 1 << (kRewardedShift + i);
    }
  }
  // This runs with a total of 0 too; only the dialogue depends on something having been paid.
  RT_CALL(S_pay, cGame::executeScriptCommand(kOpAddCurrency, total, -1, -1, -1), kThrown);
  if (total > 0) RT_CALL(S_show, cGame::executeScriptCommand(kOpShowDialogue, kRewardDialogue, 0, 0, -1), kThrown);
  return {};
}

void cGame::clearCinematicLoops(int32_t cinematic) {
  cGame_Statics* g = GameStatics("cGame::clearCinematicLoops");
  if (!g || !g->trackFlags || !g->cinematicTrackCounts) return;
  if (cinematic < 0 || cinematic >= g->cinematicTrackCounts->ElementCount()) return;
  int32_t first = 0;
  // Tracks lie in one flat array in cinematic order, so the counts before this one add up to its
  // first track: with counts {2, 3, 1}, cinematic 2 owns track 5 alone.
  for (int32_t c = 0; c < cinematic; ++c) first += g->cinematicTrackCounts->Get(c);
  const int32_t count = g->cinematicTrackCounts->Get(cinematic);
  for (int32_t t = first; t < first + count; ++t) g->trackFlags->Set(t, g->trackFlags->Get(t) & ~kTrackLoops);
}
