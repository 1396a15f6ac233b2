// The script commands the game runs so far: the currency. The dialogue and
// every other command come with the mission script.

#include "game/script_commands.h"

#include "game/cgame.h"

namespace {

constexpr int32_t kMaxCurrency = 999;

}  // namespace

MayThrow<void> RunScriptCommand(int32_t opcode, int32_t p1, int32_t, int32_t, int32_t) {
  cGame_Statics* g = GameStatics("RunScriptCommand");
  if (!g) return {};
  if (opcode == kOpAddCurrency) {
    const int64_t sum = static_cast<int64_t>(g->currency) + p1;
    g->currency = static_cast<int32_t>(sum < 0 ? 0 : sum > kMaxCurrency ? kMaxCurrency : sum);
  }
  return {};
}
