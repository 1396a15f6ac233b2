// The data input stream over outside bytes: the first byte of the input picks
// a sequence of reads, the rest is the stream. Every exception is taken; the
// runtime is torn down after each input, so leaks and stale objects show.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "classlib/java_io/byte_array_input_stream.h"
#include "classlib/java_io/data_input_stream.h"
#include "fuzz_runtime.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/stack_top.h"
#include "runtime/string_object.h"

namespace {

constexpr int32_t kHeapBytes = 1 << 20;

// Takes whatever is pending; true when something was.
bool TakePending() {
  static constexpr CatchTableEntry kCatchAll[] = {{k_java_lang_Throwable, 0, 1}, kCatchTableEnd};
  if (!CheckPendingException(0)) return false;
  FindCatchHandler(kCatchAll);
  return true;
}

__attribute__((noinline)) void ReadAll(const uint8_t* data, size_t size) {
  uint8_t plan = size > 0 ? data[0] : 0;
  ByteArray* bytes = NewByteArray(static_cast<int32_t>(size > 0 ? size - 1 : 0));
  if (!bytes) return;
  if (size > 1) std::memcpy(bytes->Elements(), data + 1, size - 1);
  java_io_DataInputStream* in = NewDataInputStream(NewByteArrayInputStream(bytes));
  if (!in) return;
  for (int32_t step = 0; step < 64; ++step) {
    switch ((plan + step * 7) % 9) {
      case 0: MayThrowAccess::Drop(in->readUTF()); break;
      case 1: MayThrowAccess::Drop(in->readInt()); break;
      case 2: MayThrowAccess::Drop(in->readLong()); break;
      case 3: MayThrowAccess::Drop(in->readShort()); break;
      case 4: MayThrowAccess::Drop(in->readUnsignedByte()); break;
      case 5: MayThrowAccess::Drop(in->readChar()); break;
      case 6: MayThrowAccess::Drop(in->skipBytes(plan % 5)); break;
      case 7: MayThrowAccess::Drop(in->readBoolean()); break;
      default: {
        ByteArray* chunk = NewByteArray(plan % 13);
        if (chunk) MayThrowAccess::Drop(in->readFully(chunk));
        break;
      }
    }
    if (TakePending() && (plan & 1)) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecordStackTop(__builtin_frame_address(0));
  fuzz_runtime::FuzzRuntime runtime(kHeapBytes);
  ReadAll(data, size);
  return 0;
}
