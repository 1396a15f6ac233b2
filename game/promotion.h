#pragma once
// The game's way to the promotion module, which sits beside the game: the
// program hands the game the module's operations at start-up. Without them
// the promotion has nothing to show and its state does nothing.

#include <cstdint>

#include "runtime/exception.h"

class cGame;

struct PromotionModule {
  // Whether the promotion has something to show (its menu entry and banner).
  bool (*isAvailable)();
  // The promotion screen's state handler (canvas, message).
  MayThrow<void> (*handleState)(cGame* canvas, int32_t message);
};

// The module's operations, kept for the whole run; null: none.
void SetPromotionModule(const PromotionModule* module);
bool PromotionAvailable();
MayThrow<void> HandlePromotionState(cGame* canvas, int32_t message);
