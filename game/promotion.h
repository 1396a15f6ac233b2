#pragma once
// The game's way to the promotion module, which sits beside the game: the
// program hands the game the module's operations at start-up. Without them
// the promotion has nothing to show and its state does nothing.

#include <cstdint>

#include "runtime/exception.h"

class cGame;
class javax_microedition_midlet_MIDlet;

struct PromotionModule {
  // Once the canvas is set up (on every call of its initialize): the
  // application, the canvas, the screen size, whether soft-key commands
  // are wanted.
  void (*init)(javax_microedition_midlet_MIDlet* midlet, cGame* canvas, int32_t width, int32_t height,
               bool withCommands);
  // Whether the promotion has something to show (its menu entry and banner).
  bool (*isAvailable)();
  // The promotion screen's state handler (canvas, message).
  MayThrow<void> (*handleState)(cGame* canvas, int32_t message);
  // The main menu's banner into image slot 1 (a step of the menus' load).
  MayThrow<void> (*loadBanner)();
};

// The module's operations, kept for the whole run; null: none.
void SetPromotionModule(const PromotionModule* module);
void InitPromotion(javax_microedition_midlet_MIDlet* midlet, cGame* canvas, int32_t width, int32_t height);
bool PromotionAvailable();
MayThrow<void> LoadPromotionBanner();
MayThrow<void> HandlePromotionState(cGame* canvas, int32_t message);
