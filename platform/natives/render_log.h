#pragma once
// The renderer's failed checks reach the runtime's log: the message, then the
// stack trace, as every runtime check reports.

// Installed by the one that creates the runtime, before anything draws, and
// removed when the runtime is gone; tests without an application do the same.
void InstallRenderLog();
// Back to the renderer's default (standard error).
void RemoveRenderLog();
