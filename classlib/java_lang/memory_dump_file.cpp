#include "classlib/java_lang/memory_dump_file.h"

#include <algorithm>
#include <cstring>

#include "classlib/java_io/data_output_stream.h"
#include "classlib/javax_microedition_io/file.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/string_object.h"

namespace {

// The dump goes out in pieces of this size through one reused array, so a
// large dump needs no large managed block.
constexpr int32_t kChunkBytes = 4096;

enum : int32_t { S_write, S_close, S_end };
// A diagnostic must not leave an exception behind for its caller.
constexpr CatchTableEntry kCatchAll[] = {{k_java_lang_Throwable, S_write, S_end}, kCatchTableEnd};

bool Thrown(int32_t site, const char* name) {
  if (!CheckPendingException(site)) return false;
  FindCatchHandler(kCatchAll);
  LogError("%s: the stream threw", name);
  return true;
}

}  // namespace

bool WriteMemoryDumpFile(const char* name, const uint8_t* bytes, size_t size) {
  LocalRoots<5> roots;
  String* path = NewString(name);
  roots[0] = path;
  javax_microedition_io_File* file = path ? NewFile(path) : nullptr;
  roots[1] = file;
  // The array first: once the stream is open, closing it puts what was
  // written in place of the old content.
  ByteArray* chunk = file ? NewByteArray(kChunkBytes) : nullptr;
  roots[2] = chunk;
  java_io_OutputStream* stream =
      chunk && chunk->ElementCount() == kChunkBytes ? file->openOutputStream() : nullptr;
  roots[3] = stream;
  java_io_DataOutputStream* out = stream ? NewDataOutputStream(stream) : nullptr;
  roots[4] = out;
  if (!out) {
    LogError("%s: cannot open it for writing", name);
    if (stream) MayThrowAccess::Drop(stream->close());
    Thrown(S_close, name);
    return false;
  }
  for (size_t done = 0; done < size;) {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(size - done, kChunkBytes));
    std::memcpy(chunk->Elements(), bytes + done, static_cast<size_t>(n));
    MayThrowAccess::Drop(out->write(chunk, 0, n));
    if (Thrown(S_write, name)) return false;
    done += static_cast<size_t>(n);
  }
  MayThrowAccess::Drop(out->close());
  return !Thrown(S_close, name);
}
