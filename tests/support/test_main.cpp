// Test entry: records the stack top for the collector's scan, then runs gtest.
//
// The settings every unit test runs with live here rather than in CTest's
// environment, which the discovered tests do not all receive.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/stack_top.h"

// ASan's settings are the runtime's own (runtime/native_stack_scan.cpp); leak
// detection is on by default.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

int main(int argc, char** argv) {
  RecordStackTop(__builtin_frame_address(0));
  // No test needs a real display or sound card; a setting given outside wins.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
