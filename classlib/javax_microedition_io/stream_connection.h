#pragma once
// javax.microedition.io.StreamConnection (class 69): an input and output
// connection; it adds no operation of its own.

#include <cstdint>

#include "runtime/class_registry.h"

class javax_microedition_io_StreamConnection {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_io_StreamConnection;

 protected:
  ~javax_microedition_io_StreamConnection() = default;
};
