// Arbitrary bytes as "/constants.bin". Beyond the sanitizers: the table is
// never larger than the data could hold, a sound file reads back equal after
// writing it again, and every result has a description.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/constants_file.h"
#include "runtime/modified_utf8.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::u16string> strings;
  ConstantsFileResult result = ReadConstantsFile(data, size, &strings);
  Check(!DescribeConstantsFile(result).empty());
  Check(result.bytesUsed <= size);
  if (size >= 4) Check(strings.size() <= (size - 4) / 2);
  else Check(strings.empty());
  Check(result.stringsRead >= 0 && static_cast<size_t>(result.stringsRead) <= strings.size());
  for (size_t i = static_cast<size_t>(result.stringsRead); i < strings.size(); ++i) {
    Check(strings[i].empty());
  }
  if (result.status != ConstantsFileStatus::kOk) {
    Check(result.faultOffset <= size);
    return 0;
  }
  Check(strings.size() == static_cast<size_t>(result.declaredCount));
  std::vector<uint8_t> again = {static_cast<uint8_t>(strings.size() >> 24),
                                static_cast<uint8_t>(strings.size() >> 16),
                                static_cast<uint8_t>(strings.size() >> 8),
                                static_cast<uint8_t>(strings.size())};
  for (const std::u16string& text : strings) {
    Check(Mutf8AppendPrefixed(text, &again) == Mutf8Status::kOk);
  }
  std::vector<std::u16string> reread;
  Check(ReadConstantsFile(again.data(), again.size(), &reread).status == ConstantsFileStatus::kOk);
  Check(reread == strings);
  return 0;
}
