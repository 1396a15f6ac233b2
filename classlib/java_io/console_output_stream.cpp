#include "classlib/java_io/console_output_stream.h"

#include "runtime/new_object.h"

void java_io_ConsoleOutputStream::RegisterFields(java_io_ConsoleOutputStream* object) {
  RegisterReferenceFieldsOf(object);
}

MayThrow<void> java_io_ConsoleOutputStream::write(int32_t) { return {}; }

MayThrow<void> java_io_ConsoleOutputStream::write(ByteArray*, int32_t, int32_t) { return {}; }

// The device walked the array in chunks of 512 bytes to a console that was
// never shown; the walk had no effect, so nothing is done at all.
MayThrow<void> java_io_ConsoleOutputStream::write(ByteArray*) { return {}; }

java_io_ConsoleOutputStream* NewConsoleOutputStream() {
  auto* stream = New<java_io_ConsoleOutputStream>();
  if (stream) stream->_init_();
  return stream;
}
