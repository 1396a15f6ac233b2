// The promotion module as the program handed it over.

#include "game/promotion.h"

#include "game/cgame.h"

namespace {

const PromotionModule* s_module = nullptr;

}  // namespace

void SetPromotionModule(const PromotionModule* module) { s_module = module; }

void InitPromotion(javax_microedition_midlet_MIDlet* midlet, cGame* canvas, int32_t width, int32_t height) {
  if (s_module && s_module->init) s_module->init(midlet, canvas, width, height, false);
}

MayThrow<void> LoadPromotionBanner() {
  if (!s_module || !s_module->loadBanner) return {};
  return s_module->loadBanner();
}

bool PromotionAvailable() { return s_module && s_module->isAvailable && s_module->isAvailable(); }

// Without the module there is nothing to show: back to the main menu, as
// when the module has finished.
MayThrow<void> HandlePromotionState(cGame* canvas, int32_t message) {
  if (s_module && s_module->handleState) return s_module->handleState(canvas, message);
  if (message == cGame::kMessageUpdate) cGame::requestState(cGame::kStateMainMenu);
  return {};
}
