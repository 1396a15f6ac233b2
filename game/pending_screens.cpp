/*
 * The handlers ignore every message but the update, on which GoOnUpdate requests the one next
 * state that the handler passes. Such a screen therefore ends at its first update, whatever the
 * player presses.
 */
#include "game/pending_screens.h"

#include "game/cgame.h"

namespace {

MayThrow<void> GoOnUpdate(int32_t message, int32_t state) {
  if (message == cGame::kMessageUpdate) cGame::requestState(state);
  return {};
}

}  // namespace


MayThrow<void> HandleBackToMainMenuStandIn(cGame*, int32_t message) {
  return GoOnUpdate(message, cGame::kStateMainMenu);
}

MayThrow<void> HandleBackToPlayStandIn(cGame*, int32_t message) { return GoOnUpdate(message, cGame::kStatePlay); }

MayThrow<void> HandleBackToPauseStandIn(cGame*, int32_t message) {
  return GoOnUpdate(message, cGame::kStatePauseMenu);
}

MayThrow<void> HandleBriefingStandIn(cGame*, int32_t message) { return GoOnUpdate(message, cGame::kStateLoading); }
