/*
 * Runs a minimal MIDlet whose canvas animates a bar. The first startApp creates the canvas and
 * makes it current; after that the canvas is found through the runtime context, not through a
 * pointer in the MIDlet. Each run call advances the frame count, asks for a repaint and sleeps,
 * and paint derives the bar's place from that count.
 */
#include "app/placeholder_midlet.h"

#include "classlib/java_lang/thread.h"
#include "classlib/javax_microedition_lcdui/display.h"
#include "classlib/javax_microedition_lcdui/graphics.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/string_constants.h"
#include "runtime/string_object.h"

namespace {

constexpr int32_t kFramePeriodMs = 41;  // the game's fixed logic step
constexpr int32_t kFieldColor = 0x181C18;
constexpr int32_t kBarColor = 0xFFFF00;
constexpr int32_t kBarHeight = 8;
constexpr int32_t kBarStep = 4;

// What the start-up loaded, for the log: the application's name from its
// properties and the size of the string-constant table.
void LogLoadedData(javax_microedition_midlet_MIDlet* midlet) {
  String* key = NewString("MIDlet-Name");
  String* name = key ? midlet->getAppProperty(key) : nullptr;
  LogMessage("MIDlet-Name: %s", name ? name->toCString().c_str() : "(none)");
  LogMessage("string constants: %d", GetStringConstantCount());
}

PlaceholderCanvas* CurrentCanvas() {
  RuntimeContext* ctx = GetRuntimeContext();
  // A null result covers a missing context, no current displayable and one of another class.
  return ctx ? dynamic_cast<PlaceholderCanvas*>(ctx->m_currentDisplayable) : nullptr;
}

}  // namespace

void* PlaceholderCanvas::getInterface(int32_t classIndex) {
  // The cast matters: the Runnable base lies at its own address inside the object, which a void*
  // from plain this would miss.
  if (classIndex == java_lang_Runnable::kClassIndex) return static_cast<java_lang_Runnable*>(this);
  return javax_microedition_lcdui_Canvas::getInterface(classIndex);
}

void PlaceholderCanvas::paint(javax_microedition_lcdui_Graphics* g) {
  int32_t w = getWidth();
  int32_t h = getHeight();
  g->setColor(kFieldColor);
  g->fillRect(0, 0, w, h);
  g->setColor(kBarColor);
  // The height test avoids a remainder by zero. With h = 320, frame 81 gives 324 % 320, so the bar
  // is back at y = 4.
  g->fillRect(0, h > 0 ? (m_frames * kBarStep) % h : 0, w, kBarHeight);
}

void PlaceholderCanvas::run() {
  if (!m_paused) {
    ++m_frames;
    repaint();
  }
  // Sleeps when paused too, so a paused canvas does not spin.
  java_lang_Thread::sleep(kFramePeriodMs);
}

void PlaceholderMidlet::startApp() {
  PlaceholderCanvas* canvas = CurrentCanvas();
  if (!canvas) {
    LogLoadedData(this);
    // Keeps both objects reachable for the collector during the calls that follow.
    LocalRoots<2> roots;
    roots[0] = this;
    canvas = New<PlaceholderCanvas>();
    roots[1] = canvas;
    javax_microedition_lcdui_Display* display = javax_microedition_lcdui_Display::getDisplay(this);
    if (!canvas || !display) return;
    display->setCurrent(canvas);
  }
  canvas->m_paused = 0;
}

void PlaceholderMidlet::pauseApp() {
  if (PlaceholderCanvas* canvas = CurrentCanvas()) canvas->m_paused = 1;
}

bool PlaceholderPaused() {
  PlaceholderCanvas* canvas = CurrentCanvas();
  return canvas && canvas->m_paused;
}
