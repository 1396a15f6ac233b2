#pragma once
// CvLibConfiguration (class 103): the framework's fixed settings, statics
// only, set by its static initialiser. The world code reads speedScale as its
// movement scale; nothing reads the other values.

#include <array>
#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "runtime/object.h"

class CvLibConfiguration : public Object {
 public:
  static constexpr int16_t kClassIndex = k_CvLibConfiguration;

  static constexpr int32_t kSpeedScale = 60;
  static constexpr int32_t kOptionCount = 31;
  static constexpr int32_t kOptionsSet = 24;
  using Options = std::array<uint8_t, kOptionCount>;
  // The first 24 options set, the last 7 clear.
  static constexpr Options kDefaultOptions = [] {
    Options o{};
    for (int32_t i = 0; i < kOptionsSet; ++i) o[i] = 1;
    return o;
  }();

  // The static initialiser: every value to its setting.
  static void StaticInit();
  // speedScale; the setting itself while the statics are not bound.
  static int32_t SpeedScale();
};

// The values after speedScale have no reader and so no role to be named
// by; value4 equals the size of the sprites' decoding buffer (3780 ints).
#define CVL_CVLIB_CONFIGURATION_STATICS(REF, VALUE)                         \
  VALUE(int32_t, speedScale, CvLibConfiguration::kSpeedScale)               \
  VALUE(int32_t, value1, 10000)                                             \
  VALUE(int32_t, value2, 8)                                                 \
  VALUE(int32_t, value3, 8)                                                 \
  VALUE(int32_t, value4, 3780)                                              \
  VALUE(int32_t, value5, 500)                                               \
  VALUE(int32_t, value6, 300)                                               \
  VALUE(CvLibConfiguration::Options, options, CvLibConfiguration::kDefaultOptions)
CVL_DEFINE_CLASS_STATICS(CvLibConfiguration_Statics, CVL_CVLIB_CONFIGURATION_STATICS)

inline CvLibConfiguration_Statics* CvLibConfigurationStatics(const char* who) {
  return BoundStatics<CvLibConfiguration_Statics>::Get(who);
}
