/*
 * Opens the game's files on the host and wraps them as stream objects, and reads a whole stream
 * into a byte array. The opens for reading and replacing go through two helpers that, when
 * descriptors run out, collect unreachable streams and try once more. Since an open can therefore
 * start a collection, the functions that build a stream root the path first.
 */
#include "platform/file_natives.h"

#include <cstring>
#include <memory>
#include <vector>

#include "classlib/java_io/input_stream.h"
#include "platform/file_streams.h"
#include "platform/host_file.h"
#include "platform/path_mapper.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/string_object.h"

namespace {

constexpr int32_t kStorageSpaceAvailable = 0x7FFFFFFF;
// ReadStreamFully's read size.
constexpr int32_t kReadChunkBytes = 512;

// Units of a File's path String; a null path has none (and is refused).
const char16_t* PathUnits(String* path) { return path ? path->Units() : nullptr; }
// The count of -1 keeps a null path apart from an empty one, whose length is 0.
int32_t PathCount(String* path) { return path ? path->length() : -1; }

// Every open stream holds a descriptor until it is closed or collected; when
// the process runs out, a collection finalizes the unreachable ones.
bool CollectUnreachableStreams(FileError error) {
  // A collection can only cure a shortage of descriptors. For any other cause the helpers keep the
  // first failure and do not retry.
  if (error != FileError::kTooManyOpen) return false;
  RuntimeContext* ctx = GetRuntimeContext();
  if (!ctx || !ctx->m_objectManager) return false;
  ctx->m_objectManager->gc(0);
  // True means a collection ran, not that a descriptor came free; the second attempt can still
  // fail.
  return true;
}

std::unique_ptr<HostFileReader> OpenReader(String* path, FileError* error = nullptr) {
  FileError cause = FileError::kNone;
  std::unique_ptr<HostFileReader> reader =
      OpenFileForReading(PathUnits(path), PathCount(path), &cause);
  if (!reader && CollectUnreachableStreams(cause)) {
    // The retry overwrites cause, so the caller learns why the last attempt failed. The path's
    // units are fetched again rather than kept across the collection.
    reader = OpenFileForReading(PathUnits(path), PathCount(path), &cause);
  }
  if (error) *error = cause;
  return reader;
}

std::unique_ptr<HostFileWriter> OpenWriter(String* path) {
  FileError error = FileError::kNone;
  std::unique_ptr<HostFileWriter> writer =
      OpenFileForReplacing(PathUnits(path), PathCount(path), &error);
  if (!writer && CollectUnreachableStreams(error)) {
    writer = OpenFileForReplacing(PathUnits(path), PathCount(path), &error);
  }
  return writer;
}

}  // namespace

// A file exists here if it can be opened for reading, so a failure for another reason also answers
// false. The reader is closed again at once.
bool FileNatives::exists(String* path) { return OpenReader(path) != nullptr; }

bool FileNatives::truncate(String* path) { return TruncateFile(PathUnits(path), PathCount(path)); }

int64_t FileNatives::length(String* path) {
  std::unique_ptr<HostFileReader> reader = OpenReader(path);
  if (!reader) {
    LogError("file does not exists");
    // A missing file and an empty one both give 0; only the log line tells them apart.
    return 0;
  }
  return reader->Size();
}

FileInputStream* FileNatives::openInputStream(String* path) {
  LocalRoots<1> roots;
  roots[0] = path;
  // One open serves as the existence test too: a file that is missing (or
  // whose path is refused) does not exist for the game.
  FileError error = FileError::kNone;
  std::unique_ptr<HostFileReader> reader = OpenReader(path, &error);
  if (!reader && (error == FileError::kMissing || error == FileError::kRefused)) {
    LogError("file does not exists");
  }
  // Ownership of the reader passes to the stream. A failed open still reaches this call, with a
  // null reader.
  FileInputStream* stream = NewFileInputStream(std::move(reader));
  if (!stream) LogError("failed");
  return stream;
}

FileOutputStream* FileNatives::openOutputStream(String* path) {
  LocalRoots<1> roots;
  roots[0] = path;
  std::unique_ptr<HostFileWriter> writer = OpenWriter(path);
  FileOutputStream* stream = NewFileOutputStream(std::move(writer));
  if (!stream) LogError("failed");
  return stream;
}

String* GetInstallDirectory() {
  return NewStringFromUnits(kInstallFolderPath, kInstallFolderPathLength);
}

String* GetResourceArchivePath() {
  return NewStringFromUnits(kResourceArchivePath, kResourceArchivePathLength);
}

// A fixed answer, the largest int32_t; the disk is not asked.
int32_t GetStorageSpaceAvailable() { return kStorageSpaceAvailable; }

MayThrow<ByteArray*> ReadStreamFully(java_io_InputStream* in) {
  RT_ENTRY();
  enum : int32_t { S_available, S_read };
  if (!in) return nullptr;
  LocalRoots<2> roots;
  roots[0] = in;
  ByteArray* chunk = NewByteArray(kReadChunkBytes);
  roots[1] = chunk;
  if (!chunk || chunk->ElementCount() != kReadChunkBytes) return nullptr;  // logged
  // Gathered in native memory, which no collection or compaction touches.
  std::vector<uint8_t> bytes;
  for (;;) {
    int32_t available = 0;
    RT_ASSIGN(available, S_available, in->available(), kThrown);
    // Reading ends when available() reports nothing or read() returns nothing, whichever comes
    // first. A stream of 1200 bytes that fills each read arrives as 512, 512 and 176.
    if (available <= 0) break;
    int32_t got = 0;
    RT_ASSIGN(got, S_read, in->read(chunk), kThrown);
    if (got <= 0) break;
    // The count comes from the stream, so it is capped to keep the copy inside the chunk.
    if (got > kReadChunkBytes) got = kReadChunkBytes;
    bytes.insert(bytes.end(), chunk->Bytes(), chunk->Bytes() + got);
  }
  ByteArray* all = NewByteArray(static_cast<int32_t>(bytes.size()));
  // An empty stream gives an array of length 0, whereas a null stream gives null. The copy is
  // skipped when there are no bytes, as an empty vector's data() may be null.
  if (all && all->ElementCount() > 0) std::memcpy(all->Elements(), bytes.data(), bytes.size());
  return all;
}
