#include "app/program_main.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "app/command_line.h"
#include "app/folders.h"
#include "game/cgame.h"
#include "game/promotion.h"
#include "game/world_link.h"
#include "platform/shell/app_shell.h"
#include "platform/host/headless_host.h"
#include "platform/shell/key_map.h"
#include "platform/host/linux_host.h"
#include "platform/host/host_file.h"
#include "platform/host/path_mapper.h"
#include "platform/media/media_backend.h"
#include "runtime/log.h"
#include "promo/vexo.h"
#include "world/entity.h"

namespace {

constexpr int kExitUsage = 2;
// A headless run whose frame dump could not be written: the test has no picture.
constexpr int kExitDumpFailed = 1;

// A test that asked for a picture has none: the run ends at once, in failure.
void EndOnDumpFailure() {
  std::fprintf(stderr, "thornveil: a frame dump could not be written\n");
  if (AppShell* shell = GetAppShell()) shell->ExitProcess(kExitDumpFailed);
  std::exit(kExitDumpFailed);
}

// The headless script's test hook: the player hurt through the world's
// damage routine, as a hazard would hurt it.
void DamagePlayerForTest(int32_t amount) {
  cGame_Statics* g = BoundStatics<cGame_Statics>::Peek();
  Entity* player = g ? g->player : nullptr;
  if (!player) {
    LogMessage("test-damage %d: no player", amount);
    return;
  }
  Entity::applyDamage(player, amount);
  LogMessage("test-damage %d: health %d", amount, player->health);
}

// The desktop's host, or the headless driver.
std::unique_ptr<Host> MakeHost(const CommandLine& cl, FrameWatcher watcher, int* failure) {
  if (!cl.headless) return std::make_unique<LinuxHost>();
  HeadlessOptions options;
  options.maxFrames = cl.maxFrames;
  options.framePresented = std::move(watcher);
  for (const auto& dump : cl.dumps) options.dumps[dump.first] = dump.second;
  options.dumpFailed = EndOnDumpFailure;
  options.testDamage = DamagePlayerForTest;
  std::string error;
  if (!cl.scriptPath.empty() && !LoadKeyScript(cl.scriptPath, &options.script, &error)) {
    std::fprintf(stderr, "thornveil: %s\n", error.c_str());
    *failure = kExitUsage;
    return nullptr;
  }
  HeadlessHost::SelectDummyDrivers();
  return std::make_unique<HeadlessHost>(std::move(options));
}

// The host is in place for the whole run and removed with it.
struct HostInPlace {
  explicit HostInPlace(Host* host) { SetHost(host); }
  ~HostInPlace() { SetHost(nullptr); }
  HostInPlace(const HostInPlace&) = delete;
  HostInPlace& operator=(const HostInPlace&) = delete;
};

}  // namespace

int RunProgram(int argc, char** argv, const MidletProgram& program, FrameWatcher watcher) {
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
  SetStateTrace(cl.trace);
  SetWorldLink(Entity::gameLink());
  SetPromotionModule(Vexo::gameModule());

  int failure = kExitStartupFailed;
  std::unique_ptr<Host> host = MakeHost(cl, std::move(watcher), &failure);
  if (!host) return failure;
  HostInPlace hostInPlace(host.get());
  std::string folder = ResolveSaveFolder(cl.saveDir, *host);
  if (folder.empty()) {
    std::fprintf(stderr, "thornveil: no writable folder; use --save-dir\n");
    return kExitStartupFailed;
  }
  // Every save would fail quietly later and the progress would be lost.
  std::string folderError;
  if (!FolderIsWritable(folder, &folderError)) {
    LogMessage("cannot start: the save folder %s is not writable: %s", folder.c_str(),
               folderError.c_str());
    return kExitStartupFailed;
  }
  SetInstallFolder(folder);
  SetDataFolder(ResolveDataFolder(cl.dataDir, *host));
  switch (host->AcquireInstanceLock(folder)) {
    case InstanceLock::kHeld:
      PrepareSoundFiles(*host, folder);
      break;
    case InstanceLock::kBusy:
      LogMessage("Thornveil is already running");
      return kExitOk;
    case InstanceLock::kFailed:
      return kExitStartupFailed;  // the host has logged why
  }

  MidletApplication application(program);
  ShellOptions options;
  options.fullscreen = cl.fullscreen;
  AppShell shell(*host, application, options);
  if (!shell.Init(&failure)) return failure;
  shell.Run();
  return kExitOk;
}
