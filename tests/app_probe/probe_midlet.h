#pragma once
// The probe program's MIDlet and canvas: the canvas shows the probe scene
// once per tick through repaint, the MIDlet logs every call the shell makes
// ("startApp", "pauseApp", "destroyApp 1", "keyPressed N", "keyReleased N").
// Releasing '0' ends the program through notifyDestroyed; releasing '9' asks
// the browser for the descriptor's "Thornveil-Base-Link"; releasing '7' plays
// the probe's sound (probe_sound.h).

#include "classlib/javax_microedition_lcdui/canvas.h"
#include "classlib/javax_microedition_midlet/midlet.h"
#include "runtime/runnable.h"

// Registry twins of Canvas and MIDlet: they add no reference fields.
class ProbeCanvas final : public javax_microedition_lcdui_Canvas, public java_lang_Runnable {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Canvas;
  static constexpr int32_t kFramePeriodMs = 41;

  void* getInterface(int32_t classIndex) override;
  void paint(javax_microedition_lcdui_Graphics* g) override;
  void keyPressed(int32_t code) override;
  void keyReleased(int32_t code) override;
  void run() override;

  int32_t m_paints;
  uint8_t m_paused;
};

class ProbeMidlet final : public javax_microedition_midlet_MIDlet {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_midlet_MIDlet;

  void startApp() override;
  void pauseApp() override;
  void destroyApp(bool unconditional) override;
};

bool ProbePaused();
