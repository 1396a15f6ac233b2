#pragma once
// CorvThorn (class 106): the application the shell starts. Its first start
// builds the game canvas; later starts resume it, pauses pause it and the
// quit answer ends it at the canvas's next frame step.

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "classlib/javax_microedition_midlet/midlet.h"
#include "game/cgame.h"

class CorvThorn final : public javax_microedition_midlet_MIDlet {
 public:
  static constexpr int16_t kClassIndex = k_CorvThorn;

  // The application properties, then midletInstance = this.
  void _init_();
  void* getInterface(int32_t) override { return nullptr; }
  // The canvas once (constructed, made current, initialised), then the
  // canvas's resume.
  void startApp() override;
  // The sound stops and the canvas pauses.
  void pauseApp() override;
  // The canvas's next frame step ends the application.
  void destroyApp(bool unconditional) override;

  static CorvThorn* getMidlet();
};

#define CVL_CORVTHORN_STATICS(REF, VALUE)                                  \
  REF(CorvThorn, registeredMidlet) /* as the shell registered it */        \
  REF(cGame, gameCanvas)           /* null until the first startApp */     \
  REF(CorvThorn, midletInstance)   /* stored by the constructor */
CVL_DEFINE_CLASS_STATICS(CorvThorn_Statics, CVL_CORVTHORN_STATICS)

// True while the game canvas is paused: its frames are painted, not shown.
bool CorvThornPaused();
