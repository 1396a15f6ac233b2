// Test entry: records the stack top for the collector's scan, then runs gtest.
#include <gtest/gtest.h>

#include "runtime/stack_top.h"

int main(int argc, char** argv) {
  RecordStackTop(__builtin_frame_address(0));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
