#pragma once
// javax.microedition.io.ContentConnection (class 63): a stream connection
// that describes its content.

#include <cstdint>

#include "runtime/class_registry.h"

class String;

class javax_microedition_io_ContentConnection {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_io_ContentConnection;

  virtual String* getType() = 0;
  virtual String* getEncoding() = 0;
  virtual int64_t getLength() = 0;

 protected:
  ~javax_microedition_io_ContentConnection() = default;
};
