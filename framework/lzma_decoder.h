#pragma once
// The stream decompressor's core: a raw LZMA stream (range-coded literals,
// matches and repeated matches over the output itself), without a
// properties header. It works on plain buffers, so that CvLib::lzmaDecode
// can run it over managed arrays and the fuzz target over its input alone.
//
// Everything it reads comes from outside: the input is read only inside its
// length (past the end it reads 0xFF and notes the end), and every match is
// checked against the output produced so far; one that reaches before the
// start of the output ends decoding as a fault.

#include <cstddef>
#include <cstdint>

namespace lzma {

constexpr int32_t kMaxLiteralContextBits = 8;  // lc
constexpr int32_t kMaxLiteralPosBits = 4;      // lp
constexpr int32_t kMaxPosBits = 4;             // pb
// The probabilities before the literal coders, and those of one literal coder.
constexpr int32_t kLiteralProbsAt = 1846;
constexpr int32_t kLiteralCoderProbs = 0x300;

struct Properties {
  int32_t lc;
  int32_t lp;
  int32_t pb;
};

// True when each property lies in its range.
bool PropertiesValid(const Properties& p);
// 1846 + 768 x 2^(lc + lp); the properties must be valid.
int32_t ProbabilityCount(const Properties& p);

// The range decoder's state as decoding left it.
struct RangeState {
  size_t position = 0;  // input bytes consumed, the 0xFF past the end not counted
  bool end = false;     // a read went past the end of the input
  uint32_t range = 0;
  uint32_t code = 0;
};

enum class Result : uint8_t {
  kDone,          // out holds outSize bytes
  kBadDistance,   // a match reached before the start of the output
};

// Decodes into out[0, outSize), the whole output being the dictionary.
// probs holds ProbabilityCount(p) entries and is reset here; the properties
// must be valid. *produced tells how many bytes were written.
Result Decode(const Properties& p, uint16_t* probs, const uint8_t* in, size_t inLength, uint8_t* out,
              size_t outSize, RangeState* state, size_t* produced);

}  // namespace lzma
