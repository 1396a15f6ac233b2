#include "platform/natives/system_natives.h"

#include "platform/shell/app_shell.h"
#include "platform/host/host.h"

namespace {

constexpr uint32_t kHalfRange = 0x80000000u;

// The widening state: the last reading and how many times the count wrapped.
struct TickWidening {
  const Host* host = nullptr;
  uint32_t last = 0;
  int64_t wraps = 0;
};
TickWidening g_ticks;

}  // namespace

int64_t MonotonicMillis() {
  Host& host = GetHost();
  uint32_t now = host.Ticks();
  if (g_ticks.host != &host) {
    g_ticks = TickWidening{&host, now, 0};
  } else if (now < g_ticks.last && g_ticks.last - now >= kHalfRange) {
    // A small step forward across the top of the range, not a step back.
    ++g_ticks.wraps;
  }
  g_ticks.last = now;
  return (g_ticks.wraps << 32) | static_cast<int64_t>(now);
}

void ResetMonotonicMillis() { g_ticks = TickWidening{}; }

void WaitPumpingEvents(uint32_t delayMs) {
  if (AppShell* shell = GetAppShell()) {
    shell->PumpEvents(delayMs);
  } else {
    GetHost().Delay(delayMs);
  }
}

int64_t GetWallClockMillis() { return GetHost().WallClockMillis(); }
