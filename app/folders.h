#pragma once
// Where the game reads its data and writes its files.

#include <string>

class Host;

// The writable folder: the option, else $THORNVEIL_SAVE_DIR, else
// $XDG_DATA_HOME/thornveil, else ~/.local/share/thornveil. Created (0700) if
// missing. Empty when no folder can be had (logged).
std::string ResolveSaveFolder(const std::string& option, Host& host);

// The shipped data: the option, else the executable's own folder, where the
// build puts data.bar. Empty when neither can be told.
std::string ResolveDataFolder(const std::string& option, Host& host);
