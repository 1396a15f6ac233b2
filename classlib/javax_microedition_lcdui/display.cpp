/*
 * Keeps nothing in the Display object itself: the current Displayable goes to the runtime context,
 * the last Runnable to the statics.
 */
#include "classlib/javax_microedition_lcdui/display.h"

#include "classlib/javax_microedition_lcdui/displayable.h"
#include "runtime/interface.h"
#include "runtime/new_object.h"
#include "runtime/runnable.h"
#include "runtime/runtime_context.h"

using Display = javax_microedition_lcdui_Display;

Display* Display::getDisplay(javax_microedition_midlet_MIDlet*) { return New<Display>(); }

void Display::setCurrent(javax_microedition_lcdui_Displayable* d) {
  // Without a context the call has no effect.
  if (RuntimeContext* ctx = GetRuntimeContext()) ctx->m_currentDisplayable = d;
}

void Display::callSerially(java_lang_Runnable* r) {
  // Likewise when Peek gives no statics.
  if (auto* statics = BoundStatics<javax_microedition_lcdui_Display_Statics>::Peek()) {
    statics->serialRunnable = ObjectOf(r);
  }
}
