/*
 * Connects managed streams to host files. The natives at the end open a reader or writer, and the
 * New functions move its ownership from a unique_ptr into the raw m_file of a fresh stream. From
 * then on close deletes it and sets m_file to null, which the other operations test before they
 * use the file. Block reads and writes go through RangeAccepted, then the length test, then
 * ElementCount, and only then touch the array's memory.
 */
#include "classlib/javax_microedition_io/file_streams.h"

#include <algorithm>
#include <limits>

#include "platform/host/host_file.h"
#include "platform/natives/file_natives.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"

namespace {

// A size of 3000000000 becomes 2147483647 instead of wrapping to a negative number.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// A null array counts as length 0, so RangeAccepted refuses any positive len for it and the
// callers never dereference it.
int32_t LengthOf(const ByteArray* b) { return b ? b->Length() : 0; }

// The argument checks shared by both streams' block operations, in their
// order; false when the operation must stop.
bool RangeAccepted(const ByteArray* b, int32_t off, int32_t len) {
  if (off < 0) {
    LogError("off >= 0");
    return false;
  }
  // The sum is widened because off 2147483647 with len 1 would overflow int32_t. A negative len
  // can pass this test; the callers stop at len <= 0 before they touch the array.
  if (static_cast<int64_t>(off) + len > LengthOf(b)) {
    LogError("off + len <= buf->length");
    return false;
  }
  return true;
}

}  // namespace

// ---- FileInputStream

bool FileInputStream::EnsureOpen() const {
  if (m_file) return true;
  LogError("FileInputStream::ensureOpen");
  return false;
}

void FileInputStream::finalize() { MayThrowAccess::Drop(close()); }

MayThrow<int32_t> FileInputStream::read() {
  if (!EnsureOpen()) return -1;
  uint8_t byte = 0;
  // The byte is widened without a sign, so 0xFF answers 255 and -1 remains free to mean that no
  // byte was read.
  return m_file->Read(&byte, 1) == 1 ? static_cast<int32_t>(byte) : -1;
}

MayThrow<int32_t> FileInputStream::read(ByteArray* b) {
  if (!EnsureOpen()) return -1;
  // An empty or null array gives len 0, and the answer is then 0 rather than -1.
  return read(b, 0, LengthOf(b));
}

MayThrow<int32_t> FileInputStream::read(ByteArray* b, int32_t off, int32_t len) {
  if (!EnsureOpen()) return -1;
  if (!RangeAccepted(b, off, len)) return -1;
  if (len <= 0) return 0;
  // An array that lost its block has no elements to fill.
  if (static_cast<int64_t>(off) + len > b->ElementCount()) return -1;
  int32_t got = m_file->Read(reinterpret_cast<uint8_t*>(b->Elements()) + off, len);
  // A count of 0 from the reader becomes -1, since 0 is the answer for an empty request.
  return got > 0 ? got : -1;
}

MayThrow<int64_t> FileInputStream::skip(int64_t n) {
  if (!EnsureOpen()) return 0;
  if (n < 0) {
    LogError("bytes >= 0");
    return n;
  }
  if (n > 0 && !m_file->SeekBy(n)) LogError("FileInputStream::skip");
  return n;
}

MayThrow<int32_t> FileInputStream::available() {
  if (!EnsureOpen()) return 0;
  // With a size of 100 and a position of 120 the answer is -20.
  return ClampToInt32(static_cast<int64_t>(m_size) - m_file->Position());
}

// Deleting null does nothing, so a second close, or finalize after close, is harmless.
MayThrow<void> FileInputStream::close() {
  delete m_file;
  m_file = nullptr;
  return {};
}

// The read limit is ignored: the mark is a file position and stays usable however much is read.
void FileInputStream::mark(int32_t) {
  if (!EnsureOpen()) return;
  m_markPosition = ClampToInt32(m_file->Position());
}

MayThrow<void> FileInputStream::reset() {
  if (!EnsureOpen()) return {};
  if (!m_file->SeekTo(m_markPosition)) LogError("FileInputStream reset");
  return {};
}

FileInputStream* NewFileInputStream(std::unique_ptr<HostFileReader> file) {
  if (!file) return nullptr;
  FileInputStream* stream = New<FileInputStream>();
  if (!stream) return nullptr;  // the heap has reported it; the file closes here
  // A reset without an earlier mark goes back to the start of the file.
  stream->m_markPosition = 0;
  stream->m_size = ClampToInt32(file->Size());
  // Ownership moves last, so the early return above still closes the file through the unique_ptr.
  stream->m_file = file.release();
  return stream;
}

// ---- FileOutputStream

void FileOutputStream::finalize() { MayThrowAccess::Drop(close()); }

MayThrow<void> FileOutputStream::close() {
  if (!m_file) return {};
  // Close has to come before delete, because a writer dropped without it discards what was
  // written. Its result is kept so that the log call comes after m_file is null.
  bool replaced = m_file->Close();
  delete m_file;
  m_file = nullptr;
  if (!replaced) LogError("failed");
  return {};
}

MayThrow<void> FileOutputStream::flush() {
  if (!m_file) LogError("failed");
  return {};
}

MayThrow<void> FileOutputStream::write(int32_t b) {
  if (!m_file) {
    LogError("failed");
    return {};
  }
  // Only the low eight bits are written: 0x1FF goes out as 0xFF.
  uint8_t byte = static_cast<uint8_t>(b);
  if (!m_file->Write(&byte, 1)) LogError("write failed");
  return {};
}

MayThrow<void> FileOutputStream::write(ByteArray* b, int32_t off, int32_t len) {
  if (!m_file) {
    LogError("failed");
    return {};
  }
  if (!RangeAccepted(b, off, len)) return {};
  if (len <= 0) return {};
  if (static_cast<int64_t>(off) + len > b->ElementCount()) return {};  // no block
  if (!m_file->Write(reinterpret_cast<const uint8_t*>(b->Elements()) + off, len)) {
    LogError("failed");
  }
  return {};
}

MayThrow<void> FileOutputStream::write(ByteArray* b) { return write(b, 0, LengthOf(b)); }

FileOutputStream* NewFileOutputStream(std::unique_ptr<HostFileWriter> file) {
  if (!file) return nullptr;
  FileOutputStream* stream = New<FileOutputStream>();
  // Without an object the writer is dropped, which discards the write: the
  // old file stays.
  if (!stream) return nullptr;
  stream->m_file = file.release();
  return stream;
}

FileInputStream* FileStreamNatives::openInputStream(String* path) {
  LocalRoots<1> roots;
  roots[0] = path;
  // One open serves as the existence test too: a file that is missing (or
  // whose path is refused) does not exist for the game.
  FileError error = FileError::kNone;
  std::unique_ptr<HostFileReader> reader = FileNatives::openReader(path, &error);
  if (!reader && (error == FileError::kMissing || error == FileError::kRefused)) {
    LogError("file does not exists");
  }
  // A null reader passes through as a null stream, so this one test covers both a file that did
  // not open and a heap without an object. A missing file therefore logs two lines.
  FileInputStream* stream = NewFileInputStream(std::move(reader));
  if (!stream) LogError("failed");
  return stream;
}

FileOutputStream* FileStreamNatives::openOutputStream(String* path) {
  LocalRoots<1> roots;
  roots[0] = path;
  std::unique_ptr<HostFileWriter> writer = FileNatives::openWriter(path);
  FileOutputStream* stream = NewFileOutputStream(std::move(writer));
  if (!stream) LogError("failed");
  return stream;
}
