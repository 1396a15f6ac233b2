// CvLib::lzmaDecode: the decompressor's core over managed arrays, its state
// left in CvLib's statics.

#include "framework/cvlib.h"
#include "framework/lzma_decoder.h"
#include "runtime/log.h"

namespace {

void KeepState(CvLib_Statics* s, const lzma::RangeState& state) {
  s->lzmaInputPosition = static_cast<int32_t>(state.position);
  s->lzmaEnd = state.end ? 1 : 0;
  s->lzmaRange = state.range;
  s->lzmaCode = state.code;
}

}  // namespace

// The arguments are checked before any static is written, so a call refused for them leaves the
// state of the previous run in place. Once the decoder has run, its final state is kept even if
// null is returned.
ByteArray* CvLib::lzmaDecode(int32_t probCapacity, int32_t lc, int32_t lp, int32_t pb, ByteArray* input,
                             int32_t outSize) {
  CvLib_Statics* s = CvLibStatics("CvLib::lzmaDecode");
  if (!s) return nullptr;
  const lzma::Properties props{lc, lp, pb};
  if (!lzma::PropertiesValid(props)) {
    LogError("lzmaDecode: properties lc %d, lp %d, pb %d out of range", lc, lp, pb);
    return nullptr;
  }
  if (!input || outSize < 0) {
    LogError("lzmaDecode: %s", input ? "negative output size" : "no input");
    return nullptr;
  }
  const int32_t probCount = lzma::ProbabilityCount(props);
  // probCapacity counts bytes and each probability takes two. The division rounds down, so for 100
  // probabilities a capacity of 199 is refused and 200 passes.
  if (probCapacity / 2 < probCount) {
    LogError("lzmaDecode: room for %d probability bytes, %d needed", probCapacity, 2 * probCount);
    return nullptr;
  }
  s->lzmaInput = input;
  s->lzmaInputLength = input->ElementCount();
  // Both arrays go straight into the statics, and the locals are read back only after the second
  // allocation, so the first array is held by a static while the second is made.
  s->lzmaProbs = NewShortArray(probCount);
  s->lzmaOutput = NewByteArray(outSize);
  ShortArray* probs = s->lzmaProbs;
  ByteArray* out = s->lzmaOutput;
  // Zero elements have no block: an empty output needs none.
  if (!probs || probs->ElementCount() != probCount || !out || (outSize > 0 && out->ElementCount() != outSize)) {
    return nullptr;  // the heap has reported it
  }
  // No allocation from here on: the element blocks stay where they are.
  lzma::RangeState state;
  size_t produced = 0;
  lzma::Result result = lzma::Decode(props, reinterpret_cast<uint16_t*>(probs->Elements()), input->Bytes(),
                                     static_cast<size_t>(s->lzmaInputLength),
                                     reinterpret_cast<uint8_t*>(out->Elements()), static_cast<size_t>(outSize),
                                     &state, &produced);
  KeepState(s, state);
  // A bad distance is the one decoder result turned into null. After any other the full outSize
  // array is returned, and produced serves only the log line.
  if (result == lzma::Result::kBadDistance) {
    LogError("lzmaDecode: a match reaches before the start of the output at byte %d", static_cast<int32_t>(produced));
    return nullptr;
  }
  return out;
}
