#pragma once
// javax.microedition.io.Connector (class 62): the connection factory. It
// supports no connection type: open answers null for every name, and the
// stream operations, finding no connection, answer null without calling
// into one. No instances; static operations only.

#include <cstdint>

#include "runtime/exception.h"
#include "runtime/object.h"

class String;
class java_io_InputStream;
class java_io_OutputStream;

class javax_microedition_io_Connector {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_io_Connector;
  static constexpr int32_t READ = 1;
  static constexpr int32_t WRITE = 2;
  static constexpr int32_t READ_WRITE = 3;

  // The connection object (a class answering the connection interfaces), or
  // null: always null here.
  static Object* open(String* name, int32_t mode);
  static Object* open(String* name) { return open(name, READ_WRITE); }

  // The stream of open(name, READ) / open(name, WRITE) through its
  // InputConnection / OutputConnection; null when there is no connection.
  static MayThrow<java_io_InputStream*> openInputStream(String* name);
  static MayThrow<java_io_OutputStream*> openOutputStream(String* name);
  // The same streams, not wrapped in data streams.
  static MayThrow<java_io_InputStream*> openDataInputStream(String* name) {
    return openInputStream(name);
  }
  static MayThrow<java_io_OutputStream*> openDataOutputStream(String* name) {
    return openOutputStream(name);
  }
};
