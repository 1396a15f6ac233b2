// Arbitrary bytes through the modified-UTF-8 decoder, whole and as a run of
// counted strings. Beyond the sanitizers: a fault lies inside the input after
// the units it reports, and whatever decodes encodes back to bytes that
// decode to the same units.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/modified_utf8.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckRoundTrip(const std::u16string& units) {
  std::vector<uint8_t> bytes;
  Mutf8Status status = Mutf8EncodeString(units, &bytes);
  size_t length = Mutf8EncodedLength(units.data(), units.size());
  if (length > kMutf8MaxBytes) {
    Check(status == Mutf8Status::kTooLong);
    return;
  }
  Check(status == Mutf8Status::kOk && bytes.size() == length);
  std::u16string back;
  Check(Mutf8DecodeString(bytes.data(), bytes.size(), &back) == Mutf8Status::kOk);
  Check(back == units);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string units;
  size_t errorOffset = 0;
  Mutf8Status status = Mutf8DecodeString(data, size, &units, &errorOffset);
  Check(units.size() <= size);
  if (status == Mutf8Status::kOk) {
    Check(errorOffset == size);
  } else {
    Check(status == Mutf8Status::kBadLeadByte || status == Mutf8Status::kBadContinuation ||
          status == Mutf8Status::kTruncated);
    Check(errorOffset < size && units.size() <= errorOffset);
  }
  CheckRoundTrip(units);

  size_t offset = 0;
  std::u16string text;
  while (Mutf8ReadPrefixed(data, size, &offset, &text) == Mutf8Status::kOk) {
    Check(offset <= size);
    CheckRoundTrip(text);
  }
  return 0;
}
