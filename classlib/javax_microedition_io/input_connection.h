/*
 * Declares two ways to open an input stream, both left to the implementing class and both able to
 * end in an exception.
 */
#pragma once
// javax.microedition.io.InputConnection (class 66): a connection that gives
// an input stream.

#include <cstdint>

#include "runtime/class_registry.h"
#include "runtime/exception.h"

class java_io_InputStream;

class javax_microedition_io_InputConnection {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_io_InputConnection;

  virtual MayThrow<java_io_InputStream*> openInputStream() = 0;
  virtual MayThrow<java_io_InputStream*> openDataInputStream() = 0;

 protected:
  // Protected, so outside code cannot delete through this interface.
  ~javax_microedition_io_InputConnection() = default;
};
