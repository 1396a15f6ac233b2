#pragma once
// javax.microedition.lcdui.Displayable (class 74): what Display.setCurrent
// shows. It has no fields and no operations of its own in use; the one kind
// the application shows is a Canvas.

#include "runtime/object.h"
#include "runtime/reference_fields.h"

class javax_microedition_lcdui_Displayable : public Object {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Displayable;

  static void RegisterFields(javax_microedition_lcdui_Displayable* d) { RegisterReferenceFieldsOf(d); }
};
