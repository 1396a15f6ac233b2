#pragma once
// The one layer between the game and the operating system. The shell, the
// natives and the start-up reach the machine only through it (and its file
// layer, host_file.h), so tests can put a fake in place.

#include <cstdint>
#include <string>

// The outcome of taking the single-instance lock.
enum class InstanceLock : uint8_t {
  kHeld,    // this copy holds it
  kBusy,    // another copy holds it
  kFailed,  // the lock file cannot be opened or locked (logged): no copy may start
};

class Host {
 public:
  virtual ~Host() = default;

  // Clock: milliseconds since start-up, and waiting. Tests run a virtual clock.
  virtual uint32_t Ticks() = 0;
  virtual void Delay(uint32_t ms) = 0;
  // Calendar time: the system's time-zone set-up, then seconds since 1970
  // times 1000 (one-second resolution).
  virtual int64_t WallClockMillis() = 0;

  // An environment setting; empty when it is unset or empty.
  virtual std::string EnvironmentValue(const char* name) = 0;
  // The running program's own file; empty when it cannot be told.
  virtual std::string ExecutablePath() = 0;

  // Single instance: an exclusive lock on a file in `folder`, the writable
  // folder. Once held, the temporary files a crashed run left in that folder
  // are removed: only the lock's holder may, since another copy's temporary
  // file is a save in progress.
  virtual InstanceLock AcquireInstanceLock(const std::string& folder) = 0;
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

// The host in place; using it before SetHost is a fatal error.
Host& GetHost();
void SetHost(Host* host);
