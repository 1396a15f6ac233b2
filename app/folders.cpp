#include "app/folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "runtime/log.h"

namespace {

bool MakeFolders(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : "";
}

}  // namespace

std::string ResolveSaveFolder(const std::string& option) {
  std::string folder = option;
  if (folder.empty()) folder = FromEnvironment("THORNVEIL_SAVE_DIR");
  if (folder.empty()) {
    std::string base = FromEnvironment("XDG_DATA_HOME");
    if (base.empty() && !FromEnvironment("HOME").empty()) base = FromEnvironment("HOME") + "/.local/share";
    if (!base.empty()) folder = base + "/thornveil";
  }
  if (folder.empty()) return "";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!MakeFolders(folder)) {
    LogMessage("cannot use the folder %s: %s", folder.c_str(), std::strerror(errno));
    return "";
  }
  return folder;
}
