/*
 * Runs a canvas that paints the probe scene and turns key releases into requests: quit, play a
 * sound or open a link. The canvas is not kept in a field; midlet and canvas find each other
 * through the runtime context, so start, pause and the pause query act on whichever ProbeCanvas is
 * currently displayed.
 */
#include "app_probe/probe_midlet.h"

#include "app_probe/probe_scene.h"
#include "app_probe/probe_sound.h"
#include "classlib/java_lang/thread.h"
#include "classlib/javax_microedition_lcdui/display.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/runtime_context.h"
#include "runtime/string_object.h"

namespace {

constexpr int32_t kQuitCode = '0';
constexpr int32_t kBrowserCode = '9';
constexpr int32_t kSoundCode = '7';
constexpr const char* kNameKey = "MIDlet-Name";
constexpr const char* kLinkKey = "Thornveil-Base-Link";

// Null without a context, with nothing displayed, or when the displayed object is not a
// ProbeCanvas, so callers must test the result.
ProbeCanvas* CurrentCanvas() {
  RuntimeContext* ctx = GetRuntimeContext();
  return ctx ? dynamic_cast<ProbeCanvas*>(ctx->m_currentDisplayable) : nullptr;
}

ProbeMidlet* TheMidlet() {
  RuntimeContext* ctx = GetRuntimeContext();
  return ctx ? dynamic_cast<ProbeMidlet*>(ctx->m_midlet) : nullptr;
}

String* Property(ProbeMidlet* midlet, const char* key) {
  LocalRoots<1> roots;
  String* name = NewString(key);
  // Keeps the key string reachable while getAppProperty runs, should that call allocate and
  // collect.
  roots[0] = name;
  return midlet->getAppProperty(name);
}

void LogProperty(ProbeMidlet* midlet, const char* key) {
  String* value = Property(midlet, key);
  LogMessage("property %s: %s", key, value ? value->toCString().c_str() : "null");
}

}  // namespace

void* ProbeCanvas::getInterface(int32_t classIndex) {
  // The cast moves the pointer to the Runnable base before it becomes void*; plain this could
  // point at the wrong subobject.
  if (classIndex == java_lang_Runnable::kClassIndex) return static_cast<java_lang_Runnable*>(this);
  return javax_microedition_lcdui_Canvas::getInterface(classIndex);
}

void ProbeCanvas::paint(javax_microedition_lcdui_Graphics* g) {
  PaintProbeScene(g);
  if (++m_paints == 1) LogMessage("probe: scene painted");
}

void ProbeCanvas::keyPressed(int32_t code) { LogMessage("keyPressed %d", code); }

void ProbeCanvas::keyReleased(int32_t code) {
  LogMessage("keyReleased %d", code);
  ProbeMidlet* midlet = TheMidlet();
  if (!midlet) return;
  if (code == kQuitCode) {
    midlet->notifyDestroyed();
  } else if (code == kSoundCode) {
    PlayProbeSound();
  } else if (code == kBrowserCode) {
    String* link = Property(midlet, kLinkKey);
    bool opened = midlet->platformRequest(link);
    LogMessage("platformRequest %s", opened ? "true" : "false");
  }
}

// One call is one frame: it asks for a repaint, sleeps and returns, so its caller must call again
// for the next frame.
void ProbeCanvas::run() {
  // Painted also while paused, as the game's canvas is: the frame is then
  // composed but not shown.
  repaint();
  java_lang_Thread::sleep(kFramePeriodMs);
}

void ProbeMidlet::startApp() {
  LogMessage("startApp");
  ProbeCanvas* canvas = CurrentCanvas();
  if (!canvas) {
    LogProperty(this, kNameKey);
    LocalRoots<2> roots;
    roots[0] = this;
    canvas = New<ProbeCanvas>();
    roots[1] = canvas;
    javax_microedition_lcdui_Display* display = javax_microedition_lcdui_Display::getDisplay(this);
    if (!canvas || !display) return;
    display->setCurrent(canvas);
  }
  // Reached on the first start and on each resume, so it both sets a new canvas running and undoes
  // pauseApp.
  canvas->m_paused = 0;
}

void ProbeMidlet::pauseApp() {
  LogMessage("pauseApp");
  if (ProbeCanvas* canvas = CurrentCanvas()) canvas->m_paused = 1;
}

void ProbeMidlet::destroyApp(bool unconditional) { LogMessage("destroyApp %d", unconditional ? 1 : 0); }

bool ProbePaused() {
  ProbeCanvas* canvas = CurrentCanvas();
  return canvas && canvas->m_paused;
}
