#include "app/program_main.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>

#include "app/command_line.h"
#include "app/folders.h"
#include "platform/shell/app_shell.h"
#include "platform/host/headless_host.h"
#include "platform/shell/key_map.h"
#include "platform/host/linux_host.h"
#include "platform/host/host_file.h"
#include "platform/host/path_mapper.h"
#include "runtime/log.h"

namespace {

constexpr int kExitUsage = 2;

bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *out = text.str();
  return true;
}

std::unique_ptr<Host> MakeHost(const CommandLine& cl, const std::string& folder, int* failure) {
  if (!cl.headless) return std::make_unique<LinuxHost>(folder);
  HeadlessOptions options;
  options.maxFrames = cl.maxFrames;
  for (const auto& dump : cl.dumps) options.dumps[dump.first] = dump.second;
  if (!cl.scriptPath.empty()) {
    std::string text, error;
    if (!ReadFile(cl.scriptPath, &text)) {
      std::fprintf(stderr, "thornveil: cannot read script %s\n", cl.scriptPath.c_str());
      *failure = kExitUsage;
      return nullptr;
    }
    if (!ParseKeyScript(text, &options.script, &error)) {
      std::fprintf(stderr, "thornveil: %s: %s\n", cl.scriptPath.c_str(), error.c_str());
      *failure = kExitUsage;
      return nullptr;
    }
  }
  HeadlessHost::SelectDummyDrivers();
  return std::make_unique<HeadlessHost>(folder, std::move(options));
}

// The shipped data: the option, else the executable's own folder, where the
// build puts data.bar.
std::string ResolveDataFolder(const std::string& option) {
  if (!option.empty()) return option;
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  std::string exe(path, static_cast<size_t>(length));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash);
}

}  // namespace

int RunProgram(int argc, char** argv, const MidletProgram& program) {
  std::set_new_handler(OutOfStoreHandler);
  // Line-buffered so that the log survives an abnormal end.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  CommandLine cl;
  std::string error;
  if (!ParseCommandLine(argc, argv, &cl, &error)) {
    std::fprintf(stderr, "thornveil: %s\n%s", error.c_str(), UsageText());
    return kExitUsage;
  }
  if (cl.help) {
    std::fputs(UsageText(), stdout);
    return kExitOk;
  }
  SetDeviceScancodeProfile(cl.deviceKeys);

  std::string folder = ResolveSaveFolder(cl.saveDir);
  if (folder.empty()) {
    std::fprintf(stderr, "thornveil: no writable folder; use --save-dir\n");
    return kExitStartupFailed;
  }
  SetInstallFolder(folder);
  SetDataFolder(ResolveDataFolder(cl.dataDir));
  int failure = kExitStartupFailed;
  std::unique_ptr<Host> host = MakeHost(cl, folder, &failure);
  if (!host) return failure;
  if (!host->AcquireInstanceLock()) {
    LogMessage("Thornveil is already running");
    return kExitOk;
  }
  SetHost(host.get());
  // Only now, holding the lock: no other copy can be writing them.
  RemoveStaleTemporaryFiles();

  MidletApplication application(program);
  ShellOptions options;
  options.fullscreen = cl.fullscreen;
  AppShell shell(*host, application, options);
  if (!shell.Init(&failure)) return failure;
  shell.Run();
  return kExitOk;
}
