#pragma once
// The platform side of System and Thread: the millisecond clock that paces
// the game, the calendar's wall clock, and the waits that keep the event loop
// alive. Every reading and every wait goes through the host (platform/host/host.h),
// so tests run them on a virtual clock.

#include <cstdint>

// Milliseconds since start-up: the host's 32-bit tick count widened to 64
// bits, counting on across its wrap (after about 49.7 days) so that it never
// decreases while the host runs. A host clock that steps back by less than
// half its range (a test resetting its clock, a new host) is taken as it is.
int64_t MonotonicMillis();
// Forgets the wraps counted so far: the next reading is the host's count as it
// is. For a host put in place of another (tests do it between cases).
void ResetMonotonicMillis();

// Pending events first, then the wait: the shell's event pump when a shell
// exists, otherwise just the host's wait.
void WaitPumpingEvents(uint32_t delayMs);

// Calendar time in milliseconds, with one-second resolution: the host's wall
// clock.
int64_t GetWallClockMillis();
