#pragma once
// The one static storage block: every class's statics, the table of static
// reference fields, the string constants and the class descriptors. It is
// defined here, above every subsystem, because it aggregates all of them.

#include "classlib/java_lang/boolean.h"
#include "classlib/java_lang/character.h"
#include "classlib/java_lang/runtime.h"
#include "classlib/java_lang/string_decoder.h"
#include "classlib/java_lang/system.h"
#include "classlib/java_util/calendar.h"
#include "classlib/java_util/calendar_impl.h"
#include "classlib/java_util/time_zone.h"
#include "classlib/javax_microedition_lcdui/display.h"
#include "classlib/javax_microedition_lcdui/font.h"
#include "framework/asprite.h"
#include "framework/cvlib.h"
#include "framework/cvlib_configuration.h"
#include "framework/cvlib_path_finding.h"
#include "framework/cvlib_player.h"
#include "framework/sound_simple.h"
#include "game/constant_interfaces.h"
#include "game/corv_thorn.h"
#include "game/game_statics.h"
#include "promo/vexo.h"
#include "promo/vexo_config.h"
#include "runtime/class_descriptor.h"
#include "runtime/class_registry.h"
#include "runtime/runtime_context.h"
#include "world/entity.h"

class ObjectArray;

// Every class's statics struct, in the block's order.
#define CVL_PROGRAM_STATICS(X)                  \
  X(java_lang_System_Statics)                   \
  X(java_lang_Boolean_Statics)                  \
  X(java_lang_Character_Statics)                \
  X(java_lang_Runtime_Statics)                  \
  X(java_lang_StringDecoder_Statics)            \
  X(java_util_Calendar_Statics)                 \
  X(java_util_CalendarImpl_Statics)             \
  X(java_util_TimeZone_Statics)                 \
  X(javax_microedition_lcdui_Display_Statics)   \
  X(javax_microedition_lcdui_Font_Statics)      \
  X(CvLib_Statics)                              \
  X(CvLibPathFinding_Statics)                   \
  X(CvLibConfiguration_Statics)                 \
  X(ASprite_Statics)                            \
  X(CvLibPlayer_Statics)                        \
  X(IArcadeAmmo_Statics)                        \
  X(cGame_Statics)                              \
  X(Entity_Statics)                             \
  X(IDefines_Statics)                           \
  X(IMenus_Statics)                             \
  X(VexoConfig_Statics)                         \
  X(Vexo_Statics)                               \
  X(SoundSimple_Statics)                        \
  X(CorvThorn_Statics)

#define CVL_STATICS_MEMBER(S) S m_##S;
#define CVL_STATICS_COUNT(S) +S::kReferenceCount
constexpr int32_t kStaticReferenceCount = 0 CVL_PROGRAM_STATICS(CVL_STATICS_COUNT);

struct StaticClass {
  CVL_PROGRAM_STATICS(CVL_STATICS_MEMBER)
  Object** m_refStatics[kStaticReferenceCount];
  ObjectArray* m_stringConstants;
  ClassDescriptor m_descriptors[kClassCount];
};

// The block and its set-up, in the order the runtime expects.
const ProgramStatics& GetProgramStatics();
