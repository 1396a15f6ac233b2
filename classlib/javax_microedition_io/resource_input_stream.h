#pragma once
// javax.microedition.io.ResourceInputStream (class 68): one entry of the
// resource archive "data.bar" as a bounded window on the archive file. The
// stream wraps its own FileInputStream over the archive, positioned at the
// entry's data, and never lets a read, skip or available() run past the
// entry's end, also when the archive turns out shorter than its index says.
//
// The archive is opened once per run, on the first look-up: its index is
// read and kept in native memory (it holds no managed object), and every
// entry's stream reads that same open file with a position of its own, so a
// data.bar replaced while the game runs is not seen. A missing or damaged
// archive is logged once; the entries read before the damage stay usable,
// every other look-up finds nothing.

#include <cstdint>

#include "classlib/java_io/input_stream.h"

class String;

class javax_microedition_io_ResourceInputStream : public java_io_InputStream {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_io_ResourceInputStream;

  static void RegisterFields(javax_microedition_io_ResourceInputStream* object);

  // A new stream over the first entry whose name matches, or null when none
  // does (or the archive cannot be opened now, which is logged). One leading
  // '/' of the name is skipped; the rest must equal the entry's name
  // ignoring the case of ASCII letters only. Exceptions of positioning the
  // archive stream pass to the caller.
  static MayThrow<javax_microedition_io_ResourceInputStream*> openResource(String* name);
  // Reads the index; openResource calls it on the first look-up. Later calls
  // do nothing: the index is never reloaded, also after a failure.
  static void loadArchiveIndex();
  // True when the archive was read and its whole index is sound (reads it
  // first if no look-up has yet).
  static bool archiveComplete();
  // Forgets the index, so that the next look-up reads it again (tests, and a
  // runtime started afresh).
  static void unloadArchiveIndex();

  void _init_(java_io_InputStream* wrapped, int32_t entrySize);

  // 6. Throws java_io_EOFException once the entry is used up (also for
  // len 0); otherwise up to min(len, what is left) bytes.
  MayThrow<int32_t> read(ByteArray* b, int32_t off, int32_t len) override;
  // 7. This stream's read(b, 0, b.length).
  MayThrow<int32_t> read(ByteArray* b) override;
  // 8. -1 once the entry is used up.
  MayThrow<int32_t> read() override;
  // 9. n clamped to what is left; a negative n skips nothing: 0.
  MayThrow<int64_t> skip(int64_t n) override;
  // 10. What is left of the entry.
  MayThrow<int32_t> available() override;
  // 11-14: the wrapped stream's; mark and reset also keep the position in
  // the entry in step with the file position.
  MayThrow<void> close() override;
  void mark(int32_t readLimit) override;
  MayThrow<void> reset() override;
  bool markSupported() override;

  java_io_InputStream* in;  // the archive's FileInputStream
  int32_t size;             // the entry's size
  int32_t position;         // bytes of the entry consumed, 0..size
  int32_t markedPosition;   // position at the last mark()
};
