/*
 * Steps a 48-bit generator and cuts each draw from the top of the new state. Both constructors
 * seed through setSeed, and the instance draws go through next, which joins the two state words,
 * steps them and stores them back. StepHalves makes the same step on bare words.
 */
#include "classlib/java_util/random.h"

#include <bit>

#include "classlib/support/string_constant_lookup.h"
#include "classlib/support/throw_new.h"
#include "runtime/java_math.h"

namespace {

// A function pointer, not a managed reference.
java_util_Random::TickSource g_tickSource = nullptr;

}  // namespace

void java_util_Random::SetTickSource(TickSource source) { g_tickSource = source; }

void java_util_Random::_init_() { setSeed(g_tickSource ? g_tickSource() : 0); }

void java_util_Random::_init_long(int64_t seed) { setSeed(seed); }

int64_t java_util_Random::State() const {
  return static_cast<int64_t>((static_cast<uint64_t>(seedHigh & 0xFFFFu) << 32) | seedLow);
}

void java_util_Random::SetState(int64_t state) {
  seedLow = static_cast<uint32_t>(state);
  seedHigh = static_cast<uint32_t>(UshrInt64(state, 32)) & 0xFFFFu;
}

void java_util_Random::setSeed(int64_t seed) { SetState((seed ^ kMultiplier) & kStateMask); }

int32_t java_util_Random::next(int32_t bits) {
  // The product may overflow 64 bits without harm: only its low 48 bits are kept, and those are
  // exact.
  const int64_t state = AddInt64(MulInt64(State(), kMultiplier), kAddend) & kStateMask;
  SetState(state);
  // The shift count masked as Java masks it, so a count outside 1..32 is defined.
  return LongToInt(UshrInt64(state, 48 - bits));
}

int32_t java_util_Random::nextInt() { return next(32); }

MayThrow<int32_t> java_util_Random::nextInt(int32_t n) {
  RT_ENTRY();
  if (n <= 0) {
    return ThrowNewWithConstant<java_lang_IllegalArgumentException>(kStr_RandomBoundNotPositive);
  }
  // n AND -n keeps the lowest set bit, so it equals n only for a power of two: 8 gives 8, but 6
  // gives 2.
  if ((n & NegInt32(n)) == n) {
    // A power of two: the top bits, without bias.
    return LongToInt(ShrInt64(MulInt64(n, next(31)), 31));
  }
  int32_t bits = 0;
  int32_t val = 0;
  // For n = 3 the draws 2147483646 and 2147483647 are retried; the 2147483646 draws below them
  // give each remainder equally often.
  do {
    bits = next(31);
    val = bits % n;
    // Draws from the incomplete last interval wrap below 0 and are retried.
  } while (AddInt32(SubInt32(bits, val), n - 1) < 0);
  return val;
}

int64_t java_util_Random::nextLong() {
  // A statement of its own fixes which draw becomes the high word; C++ leaves the order of two
  // calls within one sum open.
  const int64_t high = ShlInt64(next(32), 32);
  return AddInt64(high, next(32));
}

float java_util_Random::nextFloat() {
  return static_cast<float>(next(24)) / std::bit_cast<float>(kFloatDivisorBits);
}

int32_t java_util_Random::StepHalves(uint32_t* seedLow, uint32_t* seedHigh) {
  // 0x5DEECE66D = 5 x 2^32 + 0xDEECE66D.
  const uint64_t low = static_cast<uint64_t>(*seedLow) * 0xDEECE66Du + 11u;
  const uint32_t newLow = static_cast<uint32_t>(low);
  const uint32_t carry = static_cast<uint32_t>(low >> 32);
  // The old high word times 5 would land at bit 64, beyond the state, so it has no term. Wrapping
  // is harmless, as only 16 bits are kept.
  const uint32_t newHigh = (*seedLow * 5u + carry + *seedHigh * 0xDEECE66Du) & 0xFFFFu;
  *seedLow = newLow;
  *seedHigh = newHigh;
  return static_cast<int32_t>((newHigh << 16) | (newLow >> 16));
}
