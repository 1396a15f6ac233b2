// Text tables over outside bytes: readTextTable on a stream of the input,
// every text decoded, then each text used as a format for formatString.

#include "pack_fuzz_support.h"

namespace {

__attribute__((noinline)) void ReadTexts(const uint8_t* data, size_t size) {
  java_io_InputStream* in = pack_fuzz::StreamOver(data, size);
  if (!in) return;
  MayThrowAccess::Drop(CvLib::readTextTable(in));
  if (pack_fuzz::TakePending()) return;
  CvLib_Statics* s = CvLibStatics("text_table_fuzz");
  int32_t count = s->textCount;
  CvLib::decodeAllStrings();
  ObjectArray* args = NewObjectArray(k_String, 3);
  if (!args) return;
  for (int32_t i = 0; i < 3; ++i) args->Set(i, CvLib::getString(i));
  for (int32_t id = -1; id <= count && id < 64; ++id) {
    String* text = CvLib::getString(id);
    if (text) CvLib::formatString(text, args);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecordStackTop(__builtin_frame_address(0));
  pack_fuzz::WithRuntime([&] { ReadTexts(data, size); });
  return 0;
}
