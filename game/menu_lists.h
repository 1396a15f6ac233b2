#pragma once
// The menus' lists, as text numbers in their order on the screen. A menu
// copies its list into menuItems when it opens; the lists never change.

#include <cstdint>

namespace menu_lists {

// Continue, new game, mission select, promotion, options, help,
// information, quit.
inline constexpr int32_t kMainMenu[] = {70, 42, 41, 44, 48, 49, 51, 54};
// Sound, difficulty, reset progress.
inline constexpr int32_t kOptions[] = {25, 56, 63};
// On, off: the sound screen, also over the paused game.
inline constexpr int32_t kSound[] = {30, 31};
// The three difficulties.
inline constexpr int32_t kDifficulty[] = {57, 58, 59};
// Resume, sound, help, restart, abandon, quit.
inline constexpr int32_t kPause[] = {71, 25, 49, 52, 40, 54};
// The frames drawn beside the lines of help page 4.
inline constexpr int32_t kHelpIcons[] = {6, 9, 11, 12};

}  // namespace menu_lists
