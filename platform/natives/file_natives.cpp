/*
 * Hands managed path Strings to the host file layer and turns failures into null, false or 0. Both
 * open methods share one recovery from a lack of descriptors: collect, then open once more. The
 * existence and length queries go through openReader, so they get that retry too and drop their
 * reader on return, while truncate makes a single attempt.
 */
#include "platform/natives/file_natives.h"

#include "platform/host/path_mapper.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/string_object.h"

namespace {

constexpr int32_t kStorageSpaceAvailable = 0x7FFFFFFF;

// Units of a File's path String; a null path has none (and is refused).
const char16_t* PathUnits(String* path) { return path ? path->Units() : nullptr; }
// The count -1 keeps a null path apart from an empty String, whose length is 0.
int32_t PathCount(String* path) { return path ? path->length() : -1; }

// Every open stream holds a descriptor until it is closed or collected; when
// the process runs out, a collection finalizes the unreachable ones.
bool CollectUnreachableStreams(FileError error) {
  // A collection can only free descriptors, so for another cause the caller is told not to retry.
  if (error != FileError::kTooManyOpen) return false;
  RuntimeContext* ctx = GetRuntimeContext();
  if (!ctx || !ctx->m_objectManager) return false;
  ctx->m_objectManager->gc(0);
  return true;
}

}  // namespace

std::unique_ptr<HostFileReader> FileNatives::openReader(String* path, FileError* error) {
  FileError cause = FileError::kNone;
  std::unique_ptr<HostFileReader> reader =
      OpenFileForReading(PathUnits(path), PathCount(path), &cause);
  if (!reader && CollectUnreachableStreams(cause)) {
    // The units are fetched again, because a pointer taken before the collection may no longer
    // hold.
    reader = OpenFileForReading(PathUnits(path), PathCount(path), &cause);
  }
  if (error) *error = cause;
  return reader;
}

std::unique_ptr<HostFileWriter> FileNatives::openWriter(String* path) {
  FileError error = FileError::kNone;
  std::unique_ptr<HostFileWriter> writer =
      OpenFileForReplacing(PathUnits(path), PathCount(path), &error);
  if (!writer && CollectUnreachableStreams(error)) {
    writer = OpenFileForReplacing(PathUnits(path), PathCount(path), &error);
  }
  return writer;
}

bool FileNatives::exists(String* path) { return openReader(path) != nullptr; }

bool FileNatives::truncate(String* path) { return TruncateFile(PathUnits(path), PathCount(path)); }

int64_t FileNatives::length(String* path) {
  std::unique_ptr<HostFileReader> reader = openReader(path);
  if (!reader) {
    LogError("file does not exists");
    // An empty file also gives 0; the log line alone tells the two apart.
    return 0;
  }
  return reader->Size();
}

String* GetInstallDirectory() {
  return NewStringFromUnits(kInstallFolderPath, kInstallFolderPathLength);
}

String* GetResourceArchivePath() {
  return NewStringFromUnits(kResourceArchivePath, kResourceArchivePathLength);
}

int32_t GetStorageSpaceAvailable() { return kStorageSpaceAvailable; }
