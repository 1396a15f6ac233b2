#pragma once
// The host layer on Linux: SDL's clock, the C library's wall clock and
// environment, a lock file for the single-instance rule, and SIGUSR1 standing
// in for the phone-status notification.

#include <string>

#include "platform/host/host.h"

class LinuxHost : public Host {
 public:
  // The browser opener is xdg-open unless $THORNVEIL_BROWSER names another.
  LinuxHost();
  ~LinuxHost() override;

  uint32_t Ticks() override;
  void Delay(uint32_t ms) override;
  int64_t WallClockMillis() override;
  std::string EnvironmentValue(const char* name) override;
  std::string ExecutablePath() override;
  // kFailed when the lock file is a link, a folder or not ours to open, or
  // the system refuses the lock itself: starting without it would let a
  // second copy remove this one's saves in progress.
  InstanceLock AcquireInstanceLock(const std::string& folder) override;
  void ReleaseInstanceLock() override;
  void OpenPhoneNotification() override;
  void ClosePhoneNotification() override;
  bool TakePhoneStatusChange() override;
  void RestoreTaskBar() override {}
  bool OpenBrowser(const std::string& address) override;

  // Lets tests and the headless driver raise the notification as the phone would.
  static void RaisePhoneStatusChange();

 private:
  std::string m_browserOpener;
  int m_lockFd = -1;
  bool m_notificationOpen = false;
};
