/*
 * Drains a stream into one new managed byte array. Each pass asks available(), reads a chunk and
 * appends it to a native vector; the result is allocated once the total is known. An exception
 * from either call ends the work, and the bytes gathered so far are dropped.
 */
#include "classlib/java_io/read_stream_fully.h"

#include <cstring>
#include <vector>

#include "classlib/java_io/input_stream.h"
#include "runtime/array.h"
#include "runtime/local_roots.h"

namespace {

// The read size.
constexpr int32_t kReadChunkBytes = 512;

}  // namespace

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
    if (available <= 0) break;
    int32_t got = 0;
    RT_ASSIGN(got, S_read, in->read(chunk), kThrown);
    if (got <= 0) break;
    // Keeps the copy below inside the chunk, whatever count read() reports.
    if (got > kReadChunkBytes) got = kReadChunkBytes;
    bytes.insert(bytes.end(), chunk->Bytes(), chunk->Bytes() + got);
  }
  ByteArray* all = NewByteArray(static_cast<int32_t>(bytes.size()));
  if (all && all->ElementCount() > 0) std::memcpy(all->Elements(), bytes.data(), bytes.size());
  return all;
}
