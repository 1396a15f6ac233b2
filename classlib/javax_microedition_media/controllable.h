#pragma once
// javax.microedition.media.Controllable (class 81): reaching a player's
// controls. The Player interface extends it; its two operations are the
// Player table's first entries.

#include <cstdint>

#include "runtime/class_registry.h"

class Object;
class ObjectArray;
class String;

class javax_microedition_media_Controllable {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_media_Controllable;

  // The control object of that type, or null.
  virtual Object* getControl(String* controlType) = 0;
  virtual ObjectArray* getControls() = 0;

 protected:
  ~javax_microedition_media_Controllable() = default;
};
