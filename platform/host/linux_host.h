#pragma once
// The host layer on Linux: SDL's clock, a lock file for the single-instance
// rule, and SIGUSR1 standing in for the phone-status notification.

#include <string>

#include "platform/host/host.h"

class LinuxHost : public Host {
 public:
  // The browser opener is xdg-open unless $THORNVEIL_BROWSER names another.
  explicit LinuxHost(std::string lockDirectory);
  ~LinuxHost() override;

  uint32_t Ticks() override;
  void Delay(uint32_t ms) override;
  bool AcquireInstanceLock() override;
  void ReleaseInstanceLock() override;
  void OpenPhoneNotification() override;
  void ClosePhoneNotification() override;
  bool TakePhoneStatusChange() override;
  void RestoreTaskBar() override {}
  bool OpenBrowser(const std::string& address) override;

  // Lets tests and the headless driver raise the notification as the phone would.
  static void RaisePhoneStatusChange();

 private:
  std::string m_lockDirectory;
  std::string m_browserOpener;
  int m_lockFd = -1;
  bool m_notificationOpen = false;
};
