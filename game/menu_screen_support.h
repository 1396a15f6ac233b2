#pragma once
// What the menu and briefing screens share: the keys they act on, their
// background, the way a mission's load starts, and the painting of a titled
// list screen.

#include <cstdint>

#include "runtime/exception.h"

class javax_microedition_lcdui_Graphics;

namespace menu_screens {

// Menu slots of menuSelections, one per list screen.
inline constexpr int32_t kSlotMainMenu = 0;
inline constexpr int32_t kSlotOptions = 1;
inline constexpr int32_t kSlotSound = 2;
inline constexpr int32_t kSlotPause = 3;
inline constexpr int32_t kSlotMissionSelect = 5;
inline constexpr int32_t kSlotDifficulty = 6;

// The popups' answers.
inline constexpr int32_t kAnswerYes = 1;

// The lowest game key released this frame, 0 for none.
int32_t ReleasedKey();
// Fire, digit 5 and the left soft key confirm; the right soft key is back.
bool IsConfirmKey(int32_t key);
bool IsBackKey(int32_t key);
bool IsLeftKey(int32_t key);
bool IsRightKey(int32_t key);

// The menus' background: the boot picture at (0, 0).
void PaintBackground(javax_microedition_lcdui_Graphics* g);
// A list screen's whole picture: the background, then, without a popup,
// the panel, the title text (none below 0) and the list centred on listY.
MayThrow<void> PaintTitledList(javax_microedition_lcdui_Graphics* g, int32_t title, int32_t listY);
// The list's swinging frame, unless a popup is up.
void PaintListFrame(javax_microedition_lcdui_Graphics* g, int32_t listY);

// A new mission's load of level levelIndex, on to play.
void StartLoadingTheLevel();

// The arrows' wave of 12 frames: 0, 1, 2, 3, 2, 1.
int32_t ArrowWave(int32_t frameCounter);

// Bit `bit` of the millisecond clock: the blink of prompts.
bool ClockBitSet(int32_t bit);

// The currently selected list entry's text number, disabled bit removed.
int32_t SelectedEntry();

}  // namespace menu_screens
