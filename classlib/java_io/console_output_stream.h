#pragma once
// java.io.ConsoleOutputStream (class 17): the stream behind the system output
// and error print streams. It discards everything: the application's printed
// text is not output anywhere, the log being the only text output.

#include <cstdint>

#include "classlib/java_io/output_stream.h"

class java_io_ConsoleOutputStream : public java_io_OutputStream {
 public:
  static constexpr int16_t kClassIndex = k_java_io_ConsoleOutputStream;

  static void RegisterFields(java_io_ConsoleOutputStream* object);

  void _init_() {}

  MayThrow<void> close() override { return {}; }
  MayThrow<void> flush() override { return {}; }
  MayThrow<void> write(int32_t b) override;
  MayThrow<void> write(ByteArray* b, int32_t off, int32_t len) override;
  MayThrow<void> write(ByteArray* b) override;
};

// new ConsoleOutputStream(); null only when the heap has none to give.
java_io_ConsoleOutputStream* NewConsoleOutputStream();
