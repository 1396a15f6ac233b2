/*
 * Picks the save and data folders from the option first, then from what the host reports about the
 * environment or the executable.
 */
#include "app/folders.h"

#include "platform/host/host.h"
#include "platform/host/host_file.h"
#include "runtime/log.h"

std::string ResolveSaveFolder(const std::string& option, Host& host) {
  std::string folder = option;
  if (folder.empty()) folder = host.EnvironmentValue("THORNVEIL_SAVE_DIR");
  if (folder.empty()) {
    std::string base = host.EnvironmentValue("XDG_DATA_HOME");
    std::string home = host.EnvironmentValue("HOME");
    if (base.empty() && !home.empty()) base = home + "/.local/share";
    if (!base.empty()) folder = base + "/thornveil";
  }
  // Nothing named a folder. Below, trailing slashes are cut, but a lone "/" stays.
  if (folder.empty()) return "";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string error;
  if (!MakeFolders(folder, &error)) {
    LogMessage("cannot use the folder %s: %s", folder.c_str(), error.c_str());
    return "";
  }
  return folder;
}

std::string ResolveDataFolder(const std::string& option, Host& host) {
  if (!option.empty()) return option;
  std::string exe = host.ExecutablePath();
  size_t slash = exe.rfind('/');
  // Cuts at the last slash: "/opt/game/bin" gives "/opt/game". A path without a slash gives an
  // empty result.
  return slash == std::string::npos ? "" : exe.substr(0, slash);
}
