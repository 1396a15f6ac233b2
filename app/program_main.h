#pragma once
// The whole run of a program on the shell, from its command line: options,
// folders, the host (the desktop's or the headless driver), the single-
// instance rule, then the shell's start-up, loop and teardown over the given
// MIDlet program. The game's main and the test programs share it, so a test
// program runs exactly as the game does.

#include <cstdint>
#include <functional>

#include "classlib/javax_microedition_midlet/midlet_application.h"

// Looks at a headless run after each presented frame, with its number: how
// a benchmark measures the real program. The game passes none.
using FrameWatcher = std::function<void(int32_t frame)>;

// The process exit code. The caller records the stack top first.
int RunProgram(int argc, char** argv, const MidletProgram& program, FrameWatcher watcher = {});
