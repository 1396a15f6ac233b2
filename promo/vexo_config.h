#pragma once
// VexoConfig (class 110): the promotion module's configuration, fixed by its
// static initialiser. Every field is a scalar; the module reads them through
// VexoConfigStatics.

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "runtime/class_registry.h"

class VexoConfig {
 public:
  static constexpr int16_t kClassIndex = k_VexoConfig;
  static constexpr int32_t kDefaultSoftKeyMargin = 2;

  // Every field to its default.
  static void StaticInit();
  // A margin that is negative, or above half the width less 15 % of it,
  // becomes the default.
  static int32_t clampSoftKeyMargin(int32_t margin, int32_t width);
};

#define CVL_VEXO_CONFIG_STATICS(REF, VALUE)  \
  VALUE(uint8_t, ignoreSelect, 0)            \
  VALUE(uint8_t, ignoreBack, 0)              \
  VALUE(uint8_t, softKeysSwapped, 1)         \
  VALUE(int32_t, softKeyMargin, VexoConfig::kDefaultSoftKeyMargin) \
  VALUE(int32_t, simpleArrows, 0)            \
  VALUE(int32_t, loadOnDemand, 0)            \
  VALUE(uint8_t, recolourFont, 1)            \
  VALUE(uint8_t, copyImageData, 0)           \
  VALUE(uint8_t, decodeTextsByPlatform, 1)   \
  VALUE(int32_t, linkMode, 1)                \
  VALUE(uint8_t, exitAfterLink, 1)           \
  VALUE(uint8_t, leaveAfterLink, 0)          \
  VALUE(uint8_t, softKeyImages, 0)           \
  VALUE(uint8_t, propertiesFromTable, 0)     \
  VALUE(uint8_t, alternateTexts, 0)          \
  VALUE(uint8_t, nativeAnchors, 1)
CVL_DEFINE_CLASS_STATICS(VexoConfig_Statics, CVL_VEXO_CONFIG_STATICS)

inline VexoConfig_Statics* VexoConfigStatics(const char* who) {
  return BoundStatics<VexoConfig_Statics>::Get(who);
}
