#pragma once
// Where the game reads its data and writes its files.

#include <string>

// The writable folder: the option, else $THORNVEIL_SAVE_DIR, else
// $XDG_DATA_HOME/thornveil, else ~/.local/share/thornveil. Created (0700) if
// missing. Empty when no folder can be had.
std::string ResolveSaveFolder(const std::string& option);
