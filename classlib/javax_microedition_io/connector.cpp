/*
 * Looks for a connection and asks it for a stream. Both stream operations start with open, which
 * answers null for every name, so they return null at their first test. The second test covers a
 * connection object that does not offer the wanted interface.
 */
#include "classlib/javax_microedition_io/connector.h"

#include "classlib/javax_microedition_io/input_connection.h"
#include "classlib/javax_microedition_io/output_connection.h"

Object* javax_microedition_io_Connector::open(String*, int32_t) { return nullptr; }

MayThrow<java_io_InputStream*> javax_microedition_io_Connector::openInputStream(String* name) {
  Object* connection = open(name, READ);
  if (!connection) return nullptr;
  // The cast holds only while the index passed names the same interface as the cast.
  auto* input = static_cast<javax_microedition_io_InputConnection*>(
      connection->getInterface(javax_microedition_io_InputConnection::kClassIndex));
  if (!input) return nullptr;
  return input->openInputStream();
}

MayThrow<java_io_OutputStream*> javax_microedition_io_Connector::openOutputStream(String* name) {
  Object* connection = open(name, WRITE);
  if (!connection) return nullptr;
  auto* output = static_cast<javax_microedition_io_OutputConnection*>(
      connection->getInterface(javax_microedition_io_OutputConnection::kClassIndex));
  if (!output) return nullptr;
  return output->openOutputStream();
}
