/*
 * Drives a scripted run of the framework: each game frame counts itself, logs the shared CvLib
 * statics, may throw or start a sound at a fixed frame number, and then paints the same statics as
 * a picture. The MIDlet creates the canvas on its first start and afterwards reaches it through
 * those statics, which pausing, resuming and the pause query also use. Statics that do not exist
 * yet read as no canvas and not paused.
 */
#include "app_framework/frame_probe.h"

#include <string>

#include "app_framework/frame_probe_scene.h"
#include "classlib/java_lang/exception_classes.h"
#include "classlib/javax_microedition_lcdui/display.h"
#include "framework/sound_simple.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"
#include "sound_names.h"

namespace {

constexpr int32_t kQuitCode = '0';
constexpr int32_t kThrowKey = CvLib::kKeyPound;
// The frames that start a sound: the menu music, looping, then an effect
// over it, as a menu and a shot would.
constexpr int32_t kMusicFrame = 1;
constexpr int32_t kEffectFrame = 20;

// Peek may give null, which counts as no canvas. The cast is unchecked, so s->canvas must hold
// nothing but a FrameProbeCanvas in this program.
FrameProbeCanvas* TheCanvas() {
  CvLib_Statics* s = BoundStatics<CvLib_Statics>::Peek();
  return s ? static_cast<FrameProbeCanvas*>(s->canvas) : nullptr;
}

// "frame 3 t=87 dt=41 resumed keys 5:2 18:-2": the keys are those whose
// state is not 0, with their state.
void LogFrame(const CvLib_Statics* s, int32_t frame) {
  std::string line = "frame " + std::to_string(frame) + " t=" + std::to_string(s->currentTimeMs) +
                     " dt=" + std::to_string(s->frameTimeMs);
  if (s->resumed) line += " resumed";
  std::string keys;
  for (int32_t k = 0; k < CvLib::kGameKeyCount; ++k) {
    int32_t state = s->keyStates ? s->keyStates->Get(k) : 0;
    if (state != 0) keys += " " + std::to_string(k) + ":" + std::to_string(state);
  }
  if (!keys.empty()) line += " keys" + keys;
  LogMessage("%s", line.c_str());
}

MayThrow<void> ThrowFromFrame() {
  LocalRoots<1> roots;
  String* message = NewString("thrown by the frame");
  // Rooted before New allocates the exception, since a collection during that allocation must
  // still find the message.
  roots[0] = message;
  java_lang_RuntimeException* e = New<java_lang_RuntimeException>();
  if (!e) return {};
  e->_init_(message);
  ThrowException(e);
  return kThrown;
}

MayThrow<void> PlayProbeSound(int32_t sound, bool loop) {
  RT_ENTRY();
  enum : int32_t { S_play };
  RT_CALL(S_play, SoundSimple::play(sound, loop), kThrown);
  LogMessage("probe: sound %d started", static_cast<int>(sound));
  return {};
}

}  // namespace

MayThrow<void> FrameProbeCanvas::updateFrame() {
  RT_ENTRY();
  enum : int32_t { S_throw, S_music, S_effect };
  CvLib_Statics* s = CvLibStatics("FrameProbeCanvas::updateFrame");
  if (!s) return {};
  // Counted before use, so a count of 0 gives frame 1, which is kMusicFrame. The line is logged
  // before anything can throw, so a throwing frame still shows up in the log.
  ++m_frames;
  LogFrame(s, m_frames);
  if (CvLib::isKeyPressed(kThrowKey)) RT_CALL(S_throw, ThrowFromFrame(), kThrown);
  if (m_frames == kMusicFrame) RT_CALL(S_music, PlayProbeSound(kSound_MenuMusic, true), kThrown);
  if (m_frames == kEffectFrame) RT_CALL(S_effect, PlayProbeSound(kSound_RifleShot, false), kThrown);
  PaintFrameProbeScene(s->currentGraphics, m_frames);
  return {};
}

void FrameProbeCanvas::keyReleased(int32_t keyCode) {
  CvLib::keyReleased(keyCode);
  if (keyCode == kQuitCode) CvLib::requestQuit();
}

void FrameProbeMidlet::startApp() {
  if (!TheCanvas()) {
    LocalRoots<2> roots;
    roots[0] = this;
    javax_microedition_lcdui_Display* display = javax_microedition_lcdui_Display::getDisplay(this);
    roots[1] = display;
    FrameProbeCanvas* canvas = New<FrameProbeCanvas>();
    if (!canvas || !display) return;
    canvas->_init_(this, display);
    MayThrowAccess::Drop(canvas->initialize());
    LogMessage("canvas initialised");
    MayThrowAccess::Drop(SoundSimple::loadDefaultSounds());
  }
  // Looked up again because the canvas made above is out of scope and later starts skip that
  // block. A new canvas must be in the statics by now, or its showNotify is not called.
  if (FrameProbeCanvas* canvas = TheCanvas()) canvas->showNotify();
}

void FrameProbeMidlet::pauseApp() {
  LogMessage("pauseApp");
  SoundSimple::stop();
  if (FrameProbeCanvas* canvas = TheCanvas()) canvas->hideNotify();
}

void FrameProbeMidlet::destroyApp(bool) {
  LogMessage("destroyApp");
  CvLib::requestQuit();
}

bool FrameProbePaused() {
  CvLib_Statics* s = BoundStatics<CvLib_Statics>::Peek();
  return s && s->paused;
}
