#pragma once
// The framework's test program: a MIDlet whose canvas is a CvLib subclass.
// Every game frame logs one line (its number, the clock, the frame time, the
// resume flag and every game key whose state is not 0) and paints a picture
// of the same state (frame_probe_scene.h). Releasing '0' asks the canvas to
// quit; pressing '#' makes the frame throw, which also ends the program.
// The game's sound pack is loaded with the canvas; frame 1 starts the menu
// music and frame 20 a shot over it, each logged.

#include "classlib/javax_microedition_midlet/midlet.h"
#include "framework/cvlib.h"

// A registry twin of CvLib: it adds no reference fields.
class FrameProbeCanvas final : public CvLib {
 public:
  static constexpr int16_t kClassIndex = k_CvLib;

  MayThrow<void> updateFrame() override;
  void keyReleased(int32_t keyCode) override;

  int32_t m_frames;
};

class FrameProbeMidlet final : public javax_microedition_midlet_MIDlet {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_midlet_MIDlet;

  // The first call makes and initialises the canvas; every call then runs
  // the canvas's resume body.
  void startApp() override;
  void pauseApp() override;
  void destroyApp(bool unconditional) override;
};

// The canvas's pause flag, for the presentation.
bool FrameProbePaused();
