/*
 * Declares two ways to open an output stream, both left to the implementing class and both able to
 * end in an exception.
 */
#pragma once
// javax.microedition.io.OutputConnection (class 67): a connection that takes
// an output stream.

#include <cstdint>

#include "runtime/class_registry.h"
#include "runtime/exception.h"

class java_io_OutputStream;

class javax_microedition_io_OutputConnection {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_io_OutputConnection;

  virtual MayThrow<java_io_OutputStream*> openOutputStream() = 0;
  virtual MayThrow<java_io_OutputStream*> openDataOutputStream() = 0;

 protected:
  // Protected, so outside code cannot delete through this interface.
  ~javax_microedition_io_OutputConnection() = default;
};
