#pragma once
// java.lang.Runnable. The shell's main loop runs the current Displayable
// through this view on every tick.

#include <cstdint>

#include "runtime/class_registry.h"

class java_lang_Runnable {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_Runnable;
  virtual void run() = 0;

 protected:
  ~java_lang_Runnable() = default;
};
