// Validation of the heap-size overrides.

#include <gtest/gtest.h>

#include "heap_test_support.h"
#include "runtime/heap_settings.h"

namespace {

using heap_test::LogLines;
using Lines = std::vector<std::string>;

// Feeds override texts to ParseHeapBytes and checks both the byte count returned and the exact
// lines logged. Each row of the table runs once through the parameterized test, with the log
// captured around the call. A usable text wins silently, a null or empty one gives the fallback
// silently, and a malformed or out-of-range one gives the fallback with one line.
struct OverrideCase {
  const char* text;
  int32_t expected;
  const char* line;  // null: nothing logged
};

class HeapSettingsTest : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(HeapSettingsTest, ParsesOrFallsBackWithALine) {
  const OverrideCase& c = GetParam();
  LogLines log;
  EXPECT_EQ(ParseHeapBytes("CVL_OBJECT_HEAP_BYTES", c.text, 4096 * 1024), c.expected);
  EXPECT_EQ(log.lines, c.line ? Lines{c.line} : Lines{});
}

// Must equal the default passed in the test body, 4096 * 1024 = 4194304, which the expected lines
// also spell out; changing one alone breaks the fallback rows.
constexpr int32_t kFallback = 4096 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Texts, HeapSettingsTest,
    ::testing::Values(
        OverrideCase{nullptr, kFallback, nullptr}, OverrideCase{"", kFallback, nullptr},
        OverrideCase{"25165824", 25165824, nullptr}, OverrideCase{"65536", 65536, nullptr},
        OverrideCase{"1073741824", 1073741824, nullptr},
        OverrideCase{"100003", 100000, nullptr},  // rounded down to the granule
        OverrideCase{"12M", kFallback, "CVL_OBJECT_HEAP_BYTES=12M is not a byte count; using 4194304"},
        OverrideCase{"-5", kFallback, "CVL_OBJECT_HEAP_BYTES=-5 is not a byte count; using 4194304"},
        OverrideCase{" 65536", kFallback, "CVL_OBJECT_HEAP_BYTES= 65536 is not a byte count; using 4194304"},
        OverrideCase{"99999999999999999999", kFallback,
                     "CVL_OBJECT_HEAP_BYTES=99999999999999999999 is not a byte count; using 4194304"},
        OverrideCase{"65535", kFallback, "CVL_OBJECT_HEAP_BYTES=65535 is outside 65536..1073741824; using 4194304"},
        OverrideCase{"2147483647", kFallback,
                     "CVL_OBJECT_HEAP_BYTES=2147483647 is outside 65536..1073741824; using 4194304"}));

TEST(HeapSettings, DefaultsAreUsableHeaps) {
  for (int32_t bytes : {GetObjectHeapBytes(), GetBufferHeapBytes()}) {
    EXPECT_GE(bytes, kMinHeapBytes);
    EXPECT_LE(bytes, kMaxHeapBytes);
    // Sizes are whole multiples of 8, in line with the row that turns 100003 into 100000.
    EXPECT_EQ(bytes % 8, 0);
  }
  // Read once: later changes to the environment do not move the heaps.
  EXPECT_EQ(GetObjectHeapBytes(), GetObjectHeapBytes());
}

}  // namespace
