#pragma once
// Stand-ins for the screens the game does not have yet. Each draws nothing,
// logs nothing and leaves for the state its screen leads to, so that the
// state machine runs from the boot to the main menu and back as it will
// with the real screens. Each is replaced by its screen's own handler.

#include <cstdint>

#include "runtime/exception.h"

class cGame;

// The menus' screens go back where their back key leads.
MayThrow<void> HandleBackToMainMenuStandIn(cGame* canvas, int32_t message);
MayThrow<void> HandleBackToPlayStandIn(cGame* canvas, int32_t message);
MayThrow<void> HandleBackToPauseStandIn(cGame* canvas, int32_t message);
// Briefing: on to the load its mission set up.
MayThrow<void> HandleBriefingStandIn(cGame* canvas, int32_t message);
