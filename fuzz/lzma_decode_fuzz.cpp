// The stream decompressor's core over outside bytes. The first byte holds
// the properties as (pb x 5 + lp) x 9 + lc, the next two the output size
// (little-endian), the rest is the stream. Beyond the sanitizers (the output
// and the probabilities are buffers of their exact size): a finished decode
// fills the output, a refused one stops inside it, the input is never read
// past its end, and decoding fewer bytes gives a prefix of the same output.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "framework/lzma_decoder.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr size_t kPrefixBytes = 3;
constexpr int32_t kPropertyCodes = 9 * 5 * 5;

lzma::Result Run(const lzma::Properties& p, const uint8_t* in, size_t inLength, size_t outSize,
                 std::unique_ptr<uint8_t[]>* out, lzma::RangeState* state, size_t* produced) {
  auto probs = std::make_unique<uint16_t[]>(static_cast<size_t>(lzma::ProbabilityCount(p)));
  *out = std::make_unique<uint8_t[]>(outSize);
  return lzma::Decode(p, probs.get(), in, inLength, out->get(), outSize, state, produced);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPrefixBytes || data[0] >= kPropertyCodes) return 0;
  const lzma::Properties p{data[0] % 9, data[0] / 9 % 5, data[0] / 45};
  Check(lzma::PropertiesValid(p));
  const size_t outSize = static_cast<size_t>(data[1] | data[2] << 8);
  const uint8_t* in = data + kPrefixBytes;
  const size_t inLength = size - kPrefixBytes;

  std::unique_ptr<uint8_t[]> out;
  lzma::RangeState state;
  size_t produced = 0;
  lzma::Result result = Run(p, in, inLength, outSize, &out, &state, &produced);
  Check(produced <= outSize);
  Check(result != lzma::Result::kDone || produced == outSize);
  Check(state.position <= inLength);
  Check(!state.end || state.position == inLength);

  // The same stream cut short decodes to the start of the same output.
  const size_t half = outSize / 2;
  std::unique_ptr<uint8_t[]> shorter;
  lzma::RangeState shorterState;
  size_t shorterProduced = 0;
  Run(p, in, inLength, half, &shorter, &shorterState, &shorterProduced);
  Check(shorterProduced == (produced < half ? produced : half));
  Check(std::memcmp(shorter.get(), out.get(), shorterProduced) == 0);
  return 0;
}
