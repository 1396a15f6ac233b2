/*
 * Ties the application's start, pause and end to a single game canvas kept in the class statics.
 * The constructor must run before the first start, because the canvas's set-up reads the stored
 * midletInstance. Starting builds the canvas if there is none and then resumes it; pausing
 * silences the sound and pauses it; ending only asks the framework to quit.
 */
#include "game/corv_thorn.h"

#include "classlib/javax_microedition_lcdui/display.h"
#include "game/game_sound.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"

namespace {

CorvThorn_Statics* Statics(const char* who) { return BoundStatics<CorvThorn_Statics>::Get(who); }

// The canvas, constructed with this application and a Display, made
// current and initialised; null when the heap has none to give.
cGame* BuildCanvas(CorvThorn* midlet) {
  LocalRoots<2> roots;
  javax_microedition_lcdui_Display* display = javax_microedition_lcdui_Display::getDisplay(midlet);
  // Held as a root so that a collection during the canvas allocation below cannot free the
  // display.
  roots[0] = display;
  cGame* canvas = New<cGame>();
  roots[1] = canvas;
  if (!canvas || !display) return nullptr;
  canvas->_init_(midlet, display);
  return canvas;
}

}  // namespace

void CorvThorn::_init_() {
  javax_microedition_midlet_MIDlet::_init_();
  if (CorvThorn_Statics* s = Statics("CorvThorn::_init_")) {
    s->midletInstance = this;
    s->registeredMidlet = this;
  }
}

void CorvThorn::startApp() {
  CorvThorn_Statics* s = Statics("CorvThorn::startApp");
  if (!s) return;
  if (!s->gameCanvas) {
    cGame* canvas = BuildCanvas(this);
    // gameCanvas stays null here, so the next start tries to build again.
    if (!canvas) return;
    // Stored before initialize(): BuildCanvas's local roots are gone, and this static now keeps
    // the canvas alive.
    s->gameCanvas = canvas;
    // A failed set-up leaves the canvas ended; its first frame step quits.
    MayThrowAccess::Drop(canvas->initialize());
  }
  s->gameCanvas->showNotify();
}

void CorvThorn::pauseApp() {
  StopGameSound();
  if (CorvThorn_Statics* s = Statics("CorvThorn::pauseApp")) {
    if (s->gameCanvas) s->gameCanvas->hideNotify();
  }
  StopChannelSounds();
}

void CorvThorn::destroyApp(bool) {
  CorvThorn_Statics* s = Statics("CorvThorn::destroyApp");
  if (s && s->gameCanvas) CvLib::requestQuit();
}

CorvThorn* CorvThorn::getMidlet() {
  CorvThorn_Statics* s = Statics("CorvThorn::getMidlet");
  return s ? s->registeredMidlet : nullptr;
}

bool CorvThornPaused() {
  CvLib_Statics* s = BoundStatics<CvLib_Statics>::Peek();
  return s && s->paused;
}
