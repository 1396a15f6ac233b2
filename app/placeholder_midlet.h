#pragma once
// The game's MIDlet until the game's own classes take its place: a canvas
// that shows a dark field with a bar walking down it, one frame per tick,
// and follows pause and resume. It runs through the whole application model,
// so the shell, the presentation and the natives work as they will for the
// game.

#include "classlib/javax_microedition_lcdui/canvas.h"
#include "classlib/javax_microedition_midlet/midlet.h"
#include "runtime/runnable.h"

// Registry twins of Canvas and MIDlet: they add no reference fields.
class PlaceholderCanvas final : public javax_microedition_lcdui_Canvas, public java_lang_Runnable {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Canvas;

  void* getInterface(int32_t classIndex) override;
  void paint(javax_microedition_lcdui_Graphics* g) override;
  // Paints and presents one frame unless paused, then waits one frame period.
  void run() override;

  int32_t m_frames;
  uint8_t m_paused;
};

class PlaceholderMidlet final : public javax_microedition_midlet_MIDlet {
 public:
  // Makes the canvas current on the first call; resumes it on every call.
  void startApp() override;
  void pauseApp() override;
  void destroyApp(bool) override {}
};

// The current canvas's pause flag.
bool PlaceholderPaused();
