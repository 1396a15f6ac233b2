#pragma once
// The game's three constant interfaces: values the menus, the level loader
// and the scope aiming read. Their statics are set once at start-up, after
// CvLib's, so that the menu positions follow the screen size.

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "runtime/array.h"
#include "runtime/class_registry.h"

// IMenus (class 111): where the pause panel sits.
class IMenus {
 public:
  static constexpr int16_t kClassIndex = k_IMenus;
  static void StaticInit();

 protected:
  ~IMenus() = default;
};

#define CVL_IMENUS_STATICS(REF, VALUE) \
  VALUE(int32_t, menuPanelX, 0)        \
  VALUE(int32_t, menuPanelY, 0)        \
  VALUE(int32_t, menuRightX, 0)
CVL_DEFINE_CLASS_STATICS(IMenus_Statics, CVL_IMENUS_STATICS)

// IDefines (class 108): per level, the ammunition a replayed mission starts
// with (column 0 for weapon 2, column 1 for weapon 8).
class IDefines {
 public:
  static constexpr int16_t kClassIndex = k_IDefines;
  static constexpr int32_t kLevelRows = 10;
  static constexpr int32_t kColumns = 4;
  static void StaticInit();

 protected:
  ~IDefines() = default;
};

#define CVL_IDEFINES_STATICS(REF, VALUE) REF(ObjectArray, levelDefines) /* int[10][4] */
CVL_DEFINE_CLASS_STATICS(IDefines_Statics, CVL_IDEFINES_STATICS)

// IArcadeAmmo (class 107): the scope's aiming speeds, 8.8 fixed point.
class IArcadeAmmo {
 public:
  static constexpr int16_t kClassIndex = k_IArcadeAmmo;
  static void StaticInit();
};

#define CVL_IARCADEAMMO_STATICS(REF, VALUE) \
  VALUE(int32_t, diagonal125, 0)            \
  VALUE(int32_t, straight200, 0)            \
  VALUE(int32_t, diagonal200, 0)
CVL_DEFINE_CLASS_STATICS(IArcadeAmmo_Statics, CVL_IARCADEAMMO_STATICS)
