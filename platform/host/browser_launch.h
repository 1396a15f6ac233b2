#pragma once
// Handing a web address to the desktop's browser. The address comes from the
// game's data, so only a plain http or https address of URL characters is
// passed on, as the one argument of the opener, never through a shell.

#include <string>

// At most this many characters: the handheld's command-line buffer held 200
// units with the terminating 0.
constexpr size_t kMaxBrowserAddress = 199;

// True for "http://host..." or "https://host..." made only of the characters
// URLs allow (no spaces, quotes, control characters or anything beyond ASCII).
bool IsSafeBrowserAddress(const std::string& address);

// Starts `opener` (looked up on PATH) with the address as its only argument.
// False when the address is refused or the opener cannot be started.
bool LaunchBrowser(const std::string& opener, const std::string& address);
