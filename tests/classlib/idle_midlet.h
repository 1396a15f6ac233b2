#pragma once
// A MIDlet whose life-cycle calls do nothing: the application object for the
// tests that need one to be there but not what it does.

#include "classlib/javax_microedition_midlet/midlet.h"

namespace midlet_test {

class IdleMidlet final : public javax_microedition_midlet_MIDlet {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_midlet_MIDlet;
  void startApp() override {}
  void pauseApp() override {}
  void destroyApp(bool) override {}
};

}  // namespace midlet_test
