#pragma once
// The one layer between the game and the operating system. The shell and the
// natives reach the machine only through it, so tests can put a fake in place.

#include <cstdint>
#include <string>

class Host {
 public:
  virtual ~Host() = default;

  // Clock: milliseconds since start-up, and waiting. Tests run a virtual clock.
  virtual uint32_t Ticks() = 0;
  virtual void Delay(uint32_t ms) = 0;

  // Single instance: false when another copy already holds the lock.
  virtual bool AcquireInstanceLock() = 0;
  virtual void ReleaseInstanceLock() = 0;

  // Phone-status notification: no source on this platform, but the path is
  // kept. TakePhoneStatusChange answers once per change, on the main thread.
  virtual void OpenPhoneNotification() = 0;
  virtual void ClosePhoneNotification() = 0;
  virtual bool TakePhoneStatusChange() = 0;

  // The handheld hid its task bar under the game; nothing to restore here.
  virtual void RestoreTaskBar() = 0;

  // Opens a web address in the desktop's browser; false when it was refused
  // or no browser could be started.
  virtual bool OpenBrowser(const std::string& address) = 0;

  // Called by the shell at the start of every pass of its loops (main loop and
  // modal dialog), before events are pumped: the headless driver injects its
  // scripted keys and takes its frame dumps here.
  virtual void BeginFrame() {}
  // Called after a frame has been put on the screen.
  virtual void FramePresented() {}
};

Host& GetHost();
void SetHost(Host* host);
