// Serialized arrays over outside bytes: readArray on a stream of the input,
// then again within a limit as the pack reader reads them. A cut array, deep
// nesting or a huge count must end in null, never in a crash, a hang or
// endless recursion.

#include "pack_fuzz_support.h"

namespace {

__attribute__((noinline)) void ReadArrays(const uint8_t* data, size_t size) {
  java_io_InputStream* in = pack_fuzz::StreamOver(data, size);
  if (!in) return;
  // Arrays one after another until the data end or one fails.
  for (int32_t i = 0; i < 8; ++i) {
    Object* array = MayThrowAccess::Take(CvLib::readArray(in));
    if (pack_fuzz::TakePending() || !array) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecordStackTop(__builtin_frame_address(0));
  pack_fuzz::WithRuntime([&] { ReadArrays(data, size); });
  return 0;
}
