#pragma once
// javax.microedition.io.HttpConnection (class 65): a content connection over
// HTTP. Only its place in the registry is kept: no connection of any kind
// can be opened, so none of its operations is reachable.

#include <cstdint>

#include "runtime/class_registry.h"

class javax_microedition_io_HttpConnection {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_io_HttpConnection;

 protected:
  ~javax_microedition_io_HttpConnection() = default;
};
