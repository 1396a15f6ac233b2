#include "classlib/javax_microedition_io/resource_input_stream.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "classlib/archive_index.h"
#include "classlib/javax_microedition_io/file_streams.h"
#include "classlib/support/throw_new.h"
#include "platform/host/host_file.h"
#include "platform/natives/file_natives.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"

namespace {

// The index as read on the first look-up, and the archive file it was read
// from, kept open: every entry is read from that same file, so an archive
// replaced meanwhile cannot pair this index's offsets with another file's
// bytes. Native data only: nothing here is a managed reference.
struct ArchiveState {
  bool attempted = false;
  bool complete = false;
  ArchiveIndex index;
  std::unique_ptr<HostFileReader> file;
};
ArchiveState g_archive;

// Fills `count` bytes from the archive file, or answers false at its end.
bool ReadArchiveBytes(void* reader, uint8_t* out, size_t count) {
  auto* file = static_cast<HostFileReader*>(reader);
  while (count > 0) {
    int32_t chunk = static_cast<int32_t>(std::min<size_t>(count, 1 << 20));
    int32_t got = file->Read(out, chunk);
    if (got <= 0) return false;
    out += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

// A stream over the whole archive; null after the natives' log lines.
FileInputStream* OpenArchive() {
  String* path = GetResourceArchivePath();
  return path ? FileStreamNatives::openInputStream(path) : nullptr;
}

}  // namespace

void javax_microedition_io_ResourceInputStream::RegisterFields(
    javax_microedition_io_ResourceInputStream* object) {
  RegisterReferenceFieldsOf(object, object->in);
}

// ---- the archive index

void javax_microedition_io_ResourceInputStream::loadArchiveIndex() {
  if (g_archive.attempted) return;
  // Counted as loaded before the file is read, so that a failure is not
  // retried on every look-up.
  g_archive.attempted = true;
  g_archive.index.Clear();
  LocalRoots<1> roots;
  FileInputStream* archive = OpenArchive();
  roots[0] = archive;
  if (!archive || !archive->m_file) {
    LogError("resource archive data.bar cannot be read: no resource can be found");
    return;
  }
  HostFileReader* file = archive->m_file;
  g_archive.file = file->Share();
  ArchiveIndexError error;
  bool complete = g_archive.index.ParseReader(ReadArchiveBytes, file, file->Size(), &error);
  g_archive.complete = complete;
  MayThrowAccess::Drop(archive->close());
  if (!complete) {
    LogError("resource archive data.bar is damaged (%s): %d entries usable",
             error.message.c_str(), static_cast<int>(g_archive.index.entries().size()));
  }
}

bool javax_microedition_io_ResourceInputStream::archiveComplete() {
  loadArchiveIndex();
  return g_archive.complete;
}

void javax_microedition_io_ResourceInputStream::unloadArchiveIndex() {
  g_archive.attempted = false;
  g_archive.complete = false;
  g_archive.index.Clear();
  g_archive.file.reset();
}

MayThrow<javax_microedition_io_ResourceInputStream*>
javax_microedition_io_ResourceInputStream::openResource(String* name) {
  RT_ENTRY();
  enum : int32_t { S_skip };
  if (!name) {
    LogError("ResourceInputStream.openResource: null name");
    return nullptr;
  }
  loadArchiveIndex();
  int32_t found = g_archive.index.Find(
      std::u16string_view(name->Units(), static_cast<size_t>(name->length())));
  if (found < 0 || !g_archive.file) return nullptr;
  // Copied out: the index is not looked at again while objects are made.
  const ArchiveEntry& entry = g_archive.index.entries()[static_cast<size_t>(found)];
  int32_t offset = entry.offset;
  int32_t entrySize = entry.size;

  LocalRoots<2> roots;
  FileInputStream* archive = NewFileInputStream(g_archive.file->Share());
  roots[0] = archive;
  if (!archive) return nullptr;  // the heap has reported it
  RT_CALL(S_skip, archive->skip(offset), kThrown);
  // A reset() before any mark() returns to the entry's start, not the
  // archive's.
  archive->mark(0);
  auto* stream = New<javax_microedition_io_ResourceInputStream>();
  roots[1] = stream;
  if (!stream) {
    MayThrowAccess::Drop(archive->close());
    return nullptr;  // the heap has reported it
  }
  stream->_init_(archive, entrySize);
  return stream;
}

// ---- the stream

void javax_microedition_io_ResourceInputStream::_init_(java_io_InputStream* wrapped,
                                                       int32_t entrySize) {
  in = wrapped;
  size = entrySize < 0 ? 0 : entrySize;
  position = 0;
  markedPosition = 0;
}

MayThrow<int32_t> javax_microedition_io_ResourceInputStream::read() {
  RT_ENTRY();
  enum : int32_t { S_read };
  if (!in || position >= size) return -1;
  int32_t value = 0;
  RT_ASSIGN(value, S_read, in->read(), kThrown);
  // The archive may end before the entry does: only a byte read counts.
  if (value >= 0) ++position;
  return value;
}

MayThrow<int32_t> javax_microedition_io_ResourceInputStream::read(ByteArray* b, int32_t off,
                                                                  int32_t len) {
  RT_ENTRY();
  enum : int32_t { S_read };
  if (!in || position >= size) return ThrowNew<java_io_EOFException>(nullptr);
  int32_t n = std::min(len, size - position);
  int32_t got = 0;
  RT_ASSIGN(got, S_read, in->read(b, off, n), kThrown);
  if (got > 0) position += std::min(got, size - position);
  return got;
}

MayThrow<int32_t> javax_microedition_io_ResourceInputStream::read(ByteArray* b) {
  return read(b, 0, b ? b->Length() : 0);
}

MayThrow<int64_t> javax_microedition_io_ResourceInputStream::skip(int64_t n) {
  RT_ENTRY();
  enum : int32_t { S_skip };
  if (!in || n < 0) return 0;
  int32_t left = size - position;
  if (n >= left) n = left;
  int64_t skipped = 0;
  RT_ASSIGN(skipped, S_skip, in->skip(n), kThrown);
  int32_t moved = static_cast<int32_t>(skipped);
  if (moved > 0) position += std::min(moved, left);
  return moved;
}

MayThrow<int32_t> javax_microedition_io_ResourceInputStream::available() {
  return size - position;
}

MayThrow<void> javax_microedition_io_ResourceInputStream::close() {
  RT_ENTRY();
  if (!in) return {};
  return in->close();
}

void javax_microedition_io_ResourceInputStream::mark(int32_t readLimit) {
  if (!in) return;
  in->mark(readLimit);
  markedPosition = position;
}

MayThrow<void> javax_microedition_io_ResourceInputStream::reset() {
  RT_ENTRY();
  enum : int32_t { S_reset };
  if (!in) return {};
  RT_CALL(S_reset, in->reset(), kThrown);
  position = markedPosition;
  return {};
}

bool javax_microedition_io_ResourceInputStream::markSupported() {
  return in && in->markSupported();
}
