#include "game/pending_screens.h"

#include "game/cgame.h"

namespace {

// The first load's pictures and texts last this long in game time.
constexpr int32_t kFirstLoadEndMs = 9601;
constexpr int32_t kLoadingTitleBootPicture = 0;
constexpr int32_t kLoadingTitleTip = 3;
// A loading state entered again without a new kind runs no steps.
constexpr int32_t kLoadingKindNone = 4;

MayThrow<void> GoOnUpdate(int32_t message, int32_t state) {
  if (message == cGame::kMessageUpdate) cGame::requestState(state);
  return {};
}

}  // namespace

MayThrow<void> HandleFirstLoadStandIn(cGame*, int32_t message) {
  cGame_Statics* g = GameStatics("first load");
  if (!g || message != cGame::kMessageUpdate || g->gameTimeMs < kFirstLoadEndMs) return {};
  g->nextLoadingKind = cGame::kLoadMenus;
  g->loadingTitleKind = kLoadingTitleBootPicture;
  g->loadingTargetState = cGame::kStateSplash;
  cGame::requestState(cGame::kStateLoading);
  return {};
}

MayThrow<void> HandleLoadingStandIn(cGame*, int32_t message) {
  cGame_Statics* g = GameStatics("loading");
  if (!g) return {};
  switch (message) {
    case cGame::kMessageEnter:
      cGame::startLoading(g->nextLoadingKind);
      break;
    case cGame::kMessageUpdate:
      g->loadingDone = 1;
      cGame::finishLoading();
      break;
    case cGame::kMessageLeave:
      g->loadingTitleKind = kLoadingTitleTip;
      g->nextLoadingKind = kLoadingKindNone;
      break;
    default:
      break;
  }
  return {};
}

MayThrow<void> HandleSplashStandIn(cGame*, int32_t message) { return GoOnUpdate(message, cGame::kStateMainMenu); }

MayThrow<void> HandleMainMenuStandIn(cGame*, int32_t) { return {}; }

MayThrow<void> HandlePlayStandIn(cGame*, int32_t) { return {}; }

MayThrow<void> HandleBackToMainMenuStandIn(cGame*, int32_t message) {
  return GoOnUpdate(message, cGame::kStateMainMenu);
}

MayThrow<void> HandleBackToOptionsStandIn(cGame*, int32_t message) {
  return GoOnUpdate(message, cGame::kStateOptions);
}

MayThrow<void> HandleBackToPlayStandIn(cGame*, int32_t message) { return GoOnUpdate(message, cGame::kStatePlay); }

MayThrow<void> HandleBackToPauseStandIn(cGame*, int32_t message) {
  return GoOnUpdate(message, cGame::kStatePauseMenu);
}

MayThrow<void> HandleBriefingStandIn(cGame*, int32_t message) { return GoOnUpdate(message, cGame::kStateLoading); }
