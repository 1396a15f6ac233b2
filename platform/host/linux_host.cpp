#include "platform/host/linux_host.h"

#include <SDL/SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/browser_launch.h"
#include "runtime/log.h"

namespace {

constexpr const char* kLockFileName = "thornveil.lock";
// Set from the signal handler; only an atomic flag is safe there.
std::atomic<int> g_phoneStatusChanges{0};

void OnPhoneSignal(int) { g_phoneStatusChanges.fetch_add(1); }

}  // namespace

LinuxHost::LinuxHost(std::string lockDirectory) : m_lockDirectory(std::move(lockDirectory)) {
  const char* opener = std::getenv("THORNVEIL_BROWSER");
  m_browserOpener = opener && *opener ? opener : "xdg-open";
}

bool LinuxHost::OpenBrowser(const std::string& address) { return LaunchBrowser(m_browserOpener, address); }

LinuxHost::~LinuxHost() {
  ReleaseInstanceLock();
  ClosePhoneNotification();
}

uint32_t LinuxHost::Ticks() { return SDL_GetTicks(); }

void LinuxHost::Delay(uint32_t ms) { SDL_Delay(ms); }

bool LinuxHost::AcquireInstanceLock() {
  std::string path = m_lockDirectory + "/" + kLockFileName;
  // Close-on-exec so that a browser started later does not keep the lock.
  m_lockFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (m_lockFd < 0) {
    LogMessage("cannot open lock file %s: %s", path.c_str(), std::strerror(errno));
    return true;  // a lock we cannot take must not keep the game from starting
  }
  if (flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
    close(m_lockFd);
    m_lockFd = -1;
    return false;
  }
  return true;
}

void LinuxHost::ReleaseInstanceLock() {
  if (m_lockFd >= 0) {
    flock(m_lockFd, LOCK_UN);
    close(m_lockFd);
    m_lockFd = -1;
  }
}

void LinuxHost::OpenPhoneNotification() {
  struct sigaction action {};
  action.sa_handler = OnPhoneSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &action, nullptr);
  m_notificationOpen = true;
}

void LinuxHost::ClosePhoneNotification() {
  if (!m_notificationOpen) return;
  signal(SIGUSR1, SIG_DFL);
  m_notificationOpen = false;
}

bool LinuxHost::TakePhoneStatusChange() {
  int pending = g_phoneStatusChanges.load();
  while (pending > 0) {
    if (g_phoneStatusChanges.compare_exchange_weak(pending, pending - 1)) return true;
  }
  return false;
}

void LinuxHost::RaisePhoneStatusChange() { g_phoneStatusChanges.fetch_add(1); }
