#pragma once
// javax.microedition.io.Connection (class 60): the root of the connection
// interfaces. An interface is an abstract base that a class answers for in
// its getInterface; the interfaces extending it do so in the registry only
// (each answers for its own index), so none derives from another here. No
// class of the system implements any of them: Connector opens nothing.

#include <cstdint>

#include "runtime/class_registry.h"
#include "runtime/exception.h"

class javax_microedition_io_Connection {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_io_Connection;

  virtual MayThrow<void> close() = 0;

 protected:
  ~javax_microedition_io_Connection() = default;
};
