/*
 * Decodes a raw LZMA stream into a flat buffer that also serves as its dictionary. Decode resets
 * the probabilities, then loops: one bit chooses between a literal and a match, and the helpers
 * turn further bits into bytes, lengths and distances. They all draw on one RangeDecoder, whose
 * Bit also adapts the probability it used, so reads must keep exactly the order in which the
 * stream was coded. The probabilities live in one array owned by the caller and divided up by the
 * offsets below.
 */
#include "framework/lzma_decoder.h"

namespace lzma {
namespace {

// States 0 to 6 follow a literal, 7 to 11 follow a match or a repeat; Decode's tests against 7
// rest on this split.
constexpr int32_t kNumStates = 12;
constexpr int32_t kPosStatesMax = 1 << kMaxPosBits;
constexpr int32_t kLenToPosStates = 4;
constexpr int32_t kPosSlotBits = 6;
constexpr int32_t kAlignBits = 4;
constexpr int32_t kEndPosModelIndex = 14;
constexpr int32_t kFullDistances = 1 << (kEndPosModelIndex >> 1);
constexpr int32_t kMatchMinLength = 2;

// The length coder: two choice bits, then a low (3 bits per position state),
// a middle (3 bits per position state) or a high (8 bits) tree.
constexpr int32_t kLenChoice = 0;
constexpr int32_t kLenChoice2 = 1;
constexpr int32_t kLenLow = 2;
constexpr int32_t kLenLowBits = 3;
constexpr int32_t kLenMid = kLenLow + (kPosStatesMax << kLenLowBits);
constexpr int32_t kLenHigh = kLenMid + (kPosStatesMax << kLenLowBits);
constexpr int32_t kLenHighBits = 8;
constexpr int32_t kLenProbs = kLenHigh + (1 << kLenHighBits);
constexpr int32_t kLenLowSymbols = 1 << kLenLowBits;

// Where each group of probabilities starts.
constexpr int32_t kIsMatch = 0;
constexpr int32_t kIsRep = kIsMatch + (kNumStates << kMaxPosBits);
constexpr int32_t kIsRepG0 = kIsRep + kNumStates;
constexpr int32_t kIsRepG1 = kIsRepG0 + kNumStates;
constexpr int32_t kIsRepG2 = kIsRepG1 + kNumStates;
constexpr int32_t kIsRep0Long = kIsRepG2 + kNumStates;
constexpr int32_t kPosSlot = kIsRep0Long + (kNumStates << kMaxPosBits);
constexpr int32_t kSpecPos = kPosSlot + (kLenToPosStates << kPosSlotBits);
// Slots 4 to 13 use 114 entries (128 - 14): the last one, slot 13, reaches index 96 - 13 - 1 + 31
// = 113.
constexpr int32_t kAlign = kSpecPos + kFullDistances - kEndPosModelIndex;
constexpr int32_t kLenCoder = kAlign + (1 << kAlignBits);
constexpr int32_t kRepLenCoder = kLenCoder + kLenProbs;
static_assert(kRepLenCoder + kLenProbs == kLiteralProbsAt, "the standard probability layout");

constexpr int32_t kProbBits = 11;
constexpr uint16_t kProbInitial = 1 << (kProbBits - 1);
constexpr int32_t kMoveBits = 5;
constexpr uint32_t kTopValue = 1u << 24;

class RangeDecoder {
 public:
  RangeDecoder(const uint8_t* in, size_t length, uint16_t* probs) : m_in(in), m_length(length), m_probs(probs) {
    m_s.range = 0xFFFFFFFFu;
    m_s.code = 0;
    // Five bytes pass through a 32-bit code, so the first is shifted out again and counts only in
    // position.
    for (int i = 0; i < 5; ++i) m_s.code = (m_s.code << 8) | NextByte();
  }

  // The probability is the chance of a 0 in 2048ths, and it splits the range in that proportion.
  // From 1024, a 0 moves it to 1056 and a 1 to 992. The shift by 5 stops the drift at 31 and 2017,
  // so neither side of the split ever becomes empty.
  int32_t Bit(int32_t at) {
    uint16_t& prob = m_probs[at];
    uint32_t bound = (m_s.range >> kProbBits) * prob;
    int32_t bit;
    if (m_s.code < bound) {
      m_s.range = bound;
      prob = static_cast<uint16_t>(prob + (((1u << kProbBits) - prob) >> kMoveBits));
      bit = 0;
    } else {
      m_s.range -= bound;
      m_s.code -= bound;
      prob = static_cast<uint16_t>(prob - (prob >> kMoveBits));
      bit = 1;
    }
    Normalize();
    return bit;
  }

  // A tree of numBits bits, most significant first: 0 .. 2^numBits - 1.
  uint32_t Tree(int32_t at, int32_t numBits) {
    // The leading 1 makes m the node's index in the tree, so entry 0 goes unused. Bits 1, 0, 1
    // take m through 3, 6 and 13, and 13 - 8 gives 5.
    uint32_t m = 1;
    for (int32_t i = 0; i < numBits; ++i) m = (m << 1) + static_cast<uint32_t>(Bit(at + static_cast<int32_t>(m)));
    return m - (1u << numBits);
  }

  // The same tree read least significant bit first.
  uint32_t ReverseTree(int32_t at, int32_t numBits) {
    uint32_t m = 1, symbol = 0;
    for (int32_t i = 0; i < numBits; ++i) {
      uint32_t bit = static_cast<uint32_t>(Bit(at + static_cast<int32_t>(m)));
      m = (m << 1) + bit;
      symbol |= bit << i;
    }
    return symbol;
  }

  // Bits of equal probability.
  uint32_t Direct(int32_t numBits) {
    // No probability is read or adapted here: each bit just halves the range.
    uint32_t result = 0;
    for (int32_t i = 0; i < numBits; ++i) {
      m_s.range >>= 1;
      uint32_t bit = 0;
      if (m_s.code >= m_s.range) {
        m_s.code -= m_s.range;
        bit = 1;
      }
      result = (result << 1) | bit;
      Normalize();
    }
    return result;
  }

  const RangeState& State() const { return m_s; }

 private:
  // One byte is always enough: a split of a range of at least 2^24 leaves more than 2^16, which
  // the shift by 8 lifts over the limit again.
  void Normalize() {
    if (m_s.range >= kTopValue) return;
    m_s.range <<= 8;
    m_s.code = (m_s.code << 8) | NextByte();
  }

  uint8_t NextByte() {
    if (m_s.position < m_length) return m_in[m_s.position++];
    m_s.end = true;
    return 0xFF;
  }

  const uint8_t* m_in;
  size_t m_length;
  uint16_t* m_probs;
  RangeState m_s;
};

// Answers 0..271, to which Decode adds the minimum of 2: 0..7 from the low tree, 8..15 from the
// middle one and 16..271 from the high one, which all position states share.
uint32_t DecodeLength(RangeDecoder& rc, int32_t coder, uint32_t posState) {
  int32_t posOffset = static_cast<int32_t>(posState << kLenLowBits);
  if (rc.Bit(coder + kLenChoice) == 0) return rc.Tree(coder + kLenLow + posOffset, kLenLowBits);
  if (rc.Bit(coder + kLenChoice2) == 0) return kLenLowSymbols + rc.Tree(coder + kLenMid + posOffset, kLenLowBits);
  return 2 * kLenLowSymbols + rc.Tree(coder + kLenHigh, kLenHighBits);
}

// The distance less one of a new match of (length - 2) = len.
uint32_t DecodeDistance(RangeDecoder& rc, uint32_t len) {
  // Copies of 2, 3 and 4 bytes each have their own slot tree; all longer ones share the fourth.
  uint32_t lenState = len < kLenToPosStates - 1 ? len : kLenToPosStates - 1;
  uint32_t posSlot = rc.Tree(kPosSlot + static_cast<int32_t>(lenState << kPosSlotBits), kPosSlotBits);
  if (posSlot < 4) return posSlot;
  int32_t directBits = static_cast<int32_t>(posSlot >> 1) - 1;
  // The slot gives the top two bits and the number of bits below them. Slot 10 has 4 lower bits
  // and starts at 2 << 4 = 32, so it covers 32..47.
  uint32_t distance = (2 | (posSlot & 1)) << directBits;
  if (posSlot < kEndPosModelIndex) {
    // The - 1 makes up for tree indices starting at 1.
    return distance + rc.ReverseTree(kSpecPos + static_cast<int32_t>(distance - posSlot) - 1, directBits);
  }
  // From slot 14 on, only the lowest four bits are modelled; those between them and the slot's two
  // top bits are read as direct bits.
  distance += rc.Direct(directBits - kAlignBits) << kAlignBits;
  return distance + rc.ReverseTree(kAlign - 1, kAlignBits);
}

uint8_t DecodeLiteral(RangeDecoder& rc, int32_t coder) {
  uint32_t symbol = 1;
  while (symbol < 0x100) symbol = (symbol << 1) | static_cast<uint32_t>(rc.Bit(coder + static_cast<int32_t>(symbol)));
  return static_cast<uint8_t>(symbol);
}

// A literal after a match: its bits follow the byte at the match distance
// until the first that differs.
uint8_t DecodeMatchedLiteral(RangeDecoder& rc, int32_t coder, uint32_t matchByte) {
  uint32_t symbol = 1;
  while (symbol < 0x100) {
    uint32_t matchBit = (matchByte >> 7) & 1;
    matchByte <<= 1;
    // A literal coder holds three sets of 256: the plain tree, then one for a match bit of 0 and
    // one for 1.
    uint32_t bit = static_cast<uint32_t>(rc.Bit(coder + static_cast<int32_t>(((1 + matchBit) << 8) + symbol)));
    symbol = (symbol << 1) | bit;
    // After the first difference the match byte predicts nothing more, so the remaining bits use
    // the plain tree.
    if (matchBit != bit) break;
  }
  while (symbol < 0x100) symbol = (symbol << 1) | static_cast<uint32_t>(rc.Bit(coder + static_cast<int32_t>(symbol)));
  return static_cast<uint8_t>(symbol);
}

}  // namespace

bool PropertiesValid(const Properties& p) {
  return p.lc >= 0 && p.lc <= kMaxLiteralContextBits && p.lp >= 0 && p.lp <= kMaxLiteralPosBits && p.pb >= 0 &&
         p.pb <= kMaxPosBits;
}

// For lc = 3 and lp = 0 this is 1846 + 768 x 8 = 7990.
int32_t ProbabilityCount(const Properties& p) { return kLiteralProbsAt + (kLiteralCoderProbs << (p.lc + p.lp)); }

Result Decode(const Properties& p, uint16_t* probs, const uint8_t* in, size_t inLength, uint8_t* out,
              size_t outSize, RangeState* state, size_t* produced) {
  const int32_t count = ProbabilityCount(p);
  for (int32_t i = 0; i < count; ++i) probs[i] = kProbInitial;
  RangeDecoder rc(in, inLength, probs);
  const uint32_t posMask = (1u << p.pb) - 1;
  const uint32_t literalPosMask = (1u << p.lp) - 1;
  int32_t st = 0;
  // The last four distances, each less one.
  uint32_t rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
  size_t at = 0;
  Result result = Result::kDone;
  while (at < outSize) {
    const uint32_t posState = static_cast<uint32_t>(at) & posMask;
    if (rc.Bit(kIsMatch + (st << kMaxPosBits) + static_cast<int32_t>(posState)) == 0) {
      uint32_t previous = at > 0 ? out[at - 1] : 0;
      // The coder is chosen by the low lp bits of the position and the high lc bits of the
      // previous byte: with lc = 3 and lp = 0, a previous byte of 0xA5 selects coder 5.
      uint32_t litState = ((static_cast<uint32_t>(at) & literalPosMask) << p.lc) + (previous >> (8 - p.lc));
      int32_t coder = kLiteralProbsAt + kLiteralCoderProbs * static_cast<int32_t>(litState);
      // After a match rep0 lies inside the output: the match was checked.
      out[at] = st >= 7 ? DecodeMatchedLiteral(rc, coder, out[at - rep0 - 1]) : DecodeLiteral(rc, coder);
      ++at;
      // Literals lead back to state 0 step by step: 7, 4, 1, 0 or 11, 5, 2, 0.
      st = st < 4 ? 0 : st < 10 ? st - 3 : st - 6;
      continue;
    }
    uint32_t len;
    if (rc.Bit(kIsRep + st) != 0) {
      if (rc.Bit(kIsRepG0 + st) == 0) {
        if (rc.Bit(kIsRep0Long + (st << kMaxPosBits) + static_cast<int32_t>(posState)) == 0) {
          // This path skips the check below and needs its own: a repeat at the very start has rep0
          // = 0 and at = 0.
          if (rep0 >= at) {
            result = Result::kBadDistance;
            break;
          }
          st = st < 7 ? 9 : 11;
          out[at] = out[at - rep0 - 1];
          ++at;
          continue;
        }
      } else {
        uint32_t distance;
        if (rc.Bit(kIsRepG1 + st) == 0) {
          distance = rep1;
        } else {
          if (rc.Bit(kIsRepG2 + st) == 0) {
            distance = rep2;
          } else {
            distance = rep3;
            rep3 = rep2;
          }
          rep2 = rep1;
        }
        // The chosen distance moves to the front and those ahead of it move back one place;
        // distances behind it stay put.
        rep1 = rep0;
        rep0 = distance;
      }
      len = DecodeLength(rc, kRepLenCoder, posState);
      st = st < 7 ? 8 : 11;
    } else {
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      len = DecodeLength(rc, kLenCoder, posState);
      st = st < 7 ? 7 : 10;
      // The stream's end marker is a distance no output reaches: it is
      // refused like any other.
      rep0 = DecodeDistance(rc, len);
    }
    if (rep0 >= at) {
      result = Result::kBadDistance;
      break;
    }
    size_t copy = len + kMatchMinLength;
    // A match running past the output is cut short, and decoding still ends as kDone.
    if (copy > outSize - at) copy = outSize - at;
    // Copying must go byte by byte, since the source may overlap what is being written: rep0 = 0
    // repeats the last byte throughout.
    for (size_t i = 0; i < copy; ++i, ++at) out[at] = out[at - rep0 - 1];
  }
  *state = rc.State();
  *produced = at;
  return result;
}

}  // namespace lzma
