#pragma once
// The native file streams: managed objects over the machine's files that
// answer the input and output stream orders of the class library. They carry
// their base's class index (FileInputStream is a java_io_InputStream, 21;
// FileOutputStream a java_io_OutputStream, 23) with method tables of their
// own, and hold no references. An open stream that becomes unreachable is
// closed by its finalize when collected.
//
// Faults are logged with the stack trace and never thrown: "FileInputStream::
// ensureOpen" (a closed stream), "off >= 0", "off + len <= buf->length",
// "bytes >= 0", "FileInputStream::skip", "FileInputStream reset", "failed",
// "write failed". An operation that would reach a closed file or memory
// outside the array stops there: reads answer -1, writes write nothing.
//
// Writes replace the file whole: the bytes go to a temporary file that
// replaces the old one when the stream is closed, so until then, and after a
// failure, the old content is intact.

#include <cstdint>
#include <memory>

#include "classlib/java_io/input_stream.h"
#include "classlib/java_io/output_stream.h"

class HostFileReader;
class HostFileWriter;
class String;

class FileInputStream final : public java_io_InputStream {
 public:
  // 0. Closes the file.
  void finalize() override;

  MayThrow<int32_t> read(ByteArray* b, int32_t off, int32_t len) override;
  MayThrow<int32_t> read(ByteArray* b) override;
  MayThrow<int32_t> read() override;
  // Moves n bytes forward (64-bit) and answers n as given, also past the end
  // of the file; a negative n moves nothing.
  MayThrow<int64_t> skip(int64_t n) override;
  // The size measured at opening minus the position: negative past the end.
  MayThrow<int32_t> available() override;
  MayThrow<void> close() override;
  void mark(int32_t readLimit) override;
  MayThrow<void> reset() override;
  bool markSupported() override { return true; }

  bool IsOpen() const { return m_file != nullptr; }

  HostFileReader* m_file;  // owned; null once closed
  int32_t m_markPosition;
  int32_t m_size;          // measured once, at opening

 private:
  // False (and "FileInputStream::ensureOpen" logged) for a closed stream.
  bool EnsureOpen() const;
};

class FileOutputStream final : public java_io_OutputStream {
 public:
  // 0. Closes the file, which puts the written content in place.
  void finalize() override;

  // Puts the written bytes in place of the old content. A failure (a full
  // disk, say) logs "failed" and leaves the old content.
  MayThrow<void> close() override;
  // Writes nothing out: the data reach the file at close.
  MayThrow<void> flush() override;
  MayThrow<void> write(int32_t b) override;
  MayThrow<void> write(ByteArray* b, int32_t off, int32_t len) override;
  MayThrow<void> write(ByteArray* b) override;

  bool IsOpen() const { return m_file != nullptr; }

  HostFileWriter* m_file;  // owned; null once closed
};

// A new stream owning the open file; null (the file closed) when the heap has
// no object to give.
FileInputStream* NewFileInputStream(std::unique_ptr<HostFileReader> file);
FileOutputStream* NewFileOutputStream(std::unique_ptr<HostFileWriter> file);

// The stream natives of javax_microedition_io_File, over the platform's file
// natives. Log lines, each followed by the stack trace: "file does not
// exists" (a missing file asked for its stream) and "failed" (a stream that
// cannot be opened).
struct FileStreamNatives {
  // A stream over the whole file, or null after "failed" (a missing file logs
  // "file does not exists" first).
  static FileInputStream* openInputStream(String* path);
  // A stream whose content replaces the file's at close (the file is created
  // if missing), or null after "failed".
  static FileOutputStream* openOutputStream(String* path);
};
