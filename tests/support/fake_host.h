/*
 * Stands in for the platform with plain public fields: a test sets the inputs before the code
 * under test runs and reads the counters and flags afterwards. Time moves only when Delay is
 * called or a test changes now, so waits finish at once. The wall clock is a separate field that
 * Delay leaves alone.
 */
#pragma once
// A host with a virtual clock, a wall clock and environment of its own, and a
// phone notification that tests raise.

#include <map>
#include <string>
#include <vector>

#include "platform/host/host.h"

class FakeHost : public Host {
 public:
  uint32_t Ticks() override { return now; }
  void Delay(uint32_t ms) override { now += ms; }
  int64_t WallClockMillis() override { return wallSeconds * 1000; }
  std::string EnvironmentValue(const char* name) override {
    auto it = environment.find(name);
    // An unset variable and one set to an empty text look the same to the caller.
    return it == environment.end() ? "" : it->second;
  }
  std::string ExecutablePath() override { return executable; }
  InstanceLock AcquireInstanceLock(const std::string&) override { return lock; }
  void ReleaseInstanceLock() override { ++lockReleases; }
  void OpenPhoneNotification() override { notificationOpen = true; }
  void ClosePhoneNotification() override { notificationOpen = false; }
  bool TakePhoneStatusChange() override {
    // Each call uses up one pending change, so phoneChanges = 2 gives true twice, then false.
    if (phoneChanges == 0) return false;
    --phoneChanges;
    return true;
  }
  void RestoreTaskBar() override { ++taskBarRestores; }
  void BeginFrame() override { ++frames; }
  bool OpenBrowser(const std::string& address) override {
    opened.push_back(address);
    return browserStarts;
  }

  uint32_t now = 0;
  int64_t wallSeconds = 0;
  std::map<std::string, std::string> environment;
  std::string executable;
  InstanceLock lock = InstanceLock::kHeld;
  int lockReleases = 0;
  bool notificationOpen = false;
  int phoneChanges = 0;
  int taskBarRestores = 0;
  int frames = 0;
  bool browserStarts = true;
  std::vector<std::string> opened;
};
