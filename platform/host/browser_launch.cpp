#include "platform/host/browser_launch.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "runtime/log.h"

extern char** environ;

namespace {

// RFC 3986: unreserved, reserved and '%'.
bool IsUrlCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool IsSafeBrowserAddress(const std::string& address) {
  if (address.empty() || address.size() > kMaxBrowserAddress) return false;
  size_t hostStart = 0;
  if (StartsWith(address, "http://")) {
    hostStart = 7;
  } else if (StartsWith(address, "https://")) {
    hostStart = 8;
  } else {
    return false;
  }
  if (hostStart >= address.size() || address[hostStart] == '/') return false;
  for (char c : address) {
    if (!IsUrlCharacter(c)) return false;
  }
  // The shell never sees it, but an opener that takes options must not either.
  return address[0] != '-';
}

bool LaunchBrowser(const std::string& opener, const std::string& address) {
  if (!IsSafeBrowserAddress(address)) {
    LogMessage("browser: address refused");
    return false;
  }
  // The opener outlives the game, which ends right after: it is not waited for.
  char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    LogMessage("browser: cannot start %s: %s", opener.c_str(), std::strerror(error));
    return false;
  }
  return true;
}
