#pragma once
// javax.microedition.lcdui.Display (class 73): the application's handle on
// the screen. Every getDisplay gives a new object, and all of them do the
// same thing: setCurrent makes a Displayable the one the shell paints, sends
// keys to and runs once per tick.

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "runtime/object.h"
#include "runtime/reference_fields.h"

class javax_microedition_lcdui_Displayable;
class javax_microedition_midlet_MIDlet;
class java_lang_Runnable;

// Statics of Display: the last Runnable given to callSerially (as the object;
// nothing reads it).
#define CVL_JAVAX_MICROEDITION_LCDUI_DISPLAY_STATICS(X) X(Object, serialRunnable)
CVL_DEFINE_STATICS(javax_microedition_lcdui_Display_Statics, CVL_JAVAX_MICROEDITION_LCDUI_DISPLAY_STATICS)

class javax_microedition_lcdui_Display : public Object {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Display;
  static constexpr int32_t kNumColors = 65536;

  static void RegisterFields(javax_microedition_lcdui_Display* d) { RegisterReferenceFieldsOf(d); }

  // A new Display on every call; the MIDlet is not used. Null only when the
  // heap has no object to give (reported).
  static javax_microedition_lcdui_Display* getDisplay(javax_microedition_midlet_MIDlet* midlet);

  // d (null included) becomes the current Displayable.
  void setCurrent(javax_microedition_lcdui_Displayable* d);
  // Kept in the statics (when they are bound); never run.
  void callSerially(java_lang_Runnable* r);
  bool isColor() { return true; }
  int32_t numColors() { return kNumColors; }
};
