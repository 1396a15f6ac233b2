/*
 * Carries out the Host calls with SDL, the C library and Linux system calls. The instance lock
 * lasts as long as m_lockFd stays open and locked. Phone-status changes are counted in one
 * process-wide counter, raised by the signal handler or RaisePhoneStatusChange and drawn down one
 * at a time by TakePhoneStatusChange. The destructor gives up both the lock and the signal
 * handler.
 */
#include "platform/host/linux_host.h"

#include <SDL/SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/host/browser_launch.h"
#include "platform/host/host_file.h"
#include "platform/host/path_mapper.h"
#include "runtime/log.h"

namespace {

// Set from the signal handler; only an atomic flag is safe there.
std::atomic<int> g_phoneStatusChanges{0};

void OnPhoneSignal(int) { g_phoneStatusChanges.fetch_add(1); }

}  // namespace

LinuxHost::LinuxHost() {
  const char* opener = std::getenv("THORNVEIL_BROWSER");
  // A variable that is set but empty counts as unset.
  m_browserOpener = opener && *opener ? opener : "xdg-open";
}

bool LinuxHost::OpenBrowser(const std::string& address) { return LaunchBrowser(m_browserOpener, address); }

LinuxHost::~LinuxHost() {
  ReleaseInstanceLock();
  ClosePhoneNotification();
}

uint32_t LinuxHost::Ticks() { return SDL_GetTicks(); }

void LinuxHost::Delay(uint32_t ms) { SDL_Delay(ms); }

int64_t LinuxHost::WallClockMillis() {
  // Rereads TZ for later local-time conversions. The value returned does not depend on it: whole
  // seconds since the epoch, so the last three digits are 0.
  tzset();
  return static_cast<int64_t>(std::time(nullptr)) * 1000;
}

std::string LinuxHost::EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string LinuxHost::ExecutablePath() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminator and cuts a long path silently, so a full buffer is treated as a
  // failure.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return "";
  return std::string(path, static_cast<size_t>(length));
}

InstanceLock LinuxHost::AcquireInstanceLock(const std::string& folder) {
  // flock ties a lock to one open of the file, so a lock still held from an earlier call would
  // make this one report kBusy.
  ReleaseInstanceLock();
  std::string path = (folder == "/" ? "" : folder) + "/" + kInstanceLockFileName;
  // Close-on-exec so that a browser started later does not keep the lock; a
  // link is never followed to a file elsewhere.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    LogMessage("cannot start: the lock file %s cannot be opened: %s", path.c_str(),
               std::strerror(errno));
    return InstanceLock::kFailed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept because close() may change errno.
    int cause = errno;
    close(fd);
    if (cause == EWOULDBLOCK) return InstanceLock::kBusy;
    LogMessage("cannot start: the lock file %s cannot be locked: %s", path.c_str(),
               std::strerror(cause));
    return InstanceLock::kFailed;
  }
  m_lockFd = fd;
  // Only now, holding the lock: no other copy can be writing them.
  RemoveStaleTemporaryFiles(folder);
  return InstanceLock::kHeld;
}

void LinuxHost::ReleaseInstanceLock() {
  if (m_lockFd >= 0) {
    // The file stays on disk; only the lock on it counts, not its presence.
    flock(m_lockFd, LOCK_UN);
    close(m_lockFd);
    m_lockFd = -1;
  }
}

void LinuxHost::OpenPhoneNotification() {
  struct sigaction action {};
  action.sa_handler = OnPhoneSignal;
  sigemptyset(&action.sa_mask);
  // Lets interrupted calls such as read() resume after the handler instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &action, nullptr);
  m_notificationOpen = true;
}

void LinuxHost::ClosePhoneNotification() {
  if (!m_notificationOpen) return;
  // The default action of SIGUSR1 ends the process, so nothing may send it after this point.
  // Changes already counted stay pending.
  signal(SIGUSR1, SIG_DFL);
  m_notificationOpen = false;
}

bool LinuxHost::TakePhoneStatusChange() {
  int pending = g_phoneStatusChanges.load();
  while (pending > 0) {
    // On failure the exchange reloads pending, so a signal that lands between the load and the
    // exchange is kept and the loop tests the fresh count.
    if (g_phoneStatusChanges.compare_exchange_weak(pending, pending - 1)) return true;
  }
  return false;
}

void LinuxHost::RaisePhoneStatusChange() { g_phoneStatusChanges.fetch_add(1); }
