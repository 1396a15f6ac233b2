#pragma once
// The renderer's failed checks reach the runtime's log: the message, then the
// stack trace, as every runtime check reports.

// Call once at start-up, before anything draws.
void InstallRenderLog();
// Back to the renderer's default (standard error); for teardown and tests.
void RemoveRenderLog();
