#pragma once
// java.util.Random (class 55): the 48-bit linear congruential generator
//   state = (state x 0x5DEECE66D + 11) mod 2^48
// whose draws are the top bits of each new state. The state is kept as two
// 32-bit words because the game's own random routines step the shared
// generator in place, in 32-bit halves (StepHalves).

#include <cstdint>

#include "runtime/exception.h"
#include "runtime/object.h"

class java_util_Random : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Random;
  static constexpr int64_t kMultiplier = 0x5DEECE66DLL;
  static constexpr int64_t kAddend = 11;
  static constexpr int64_t kStateMask = (int64_t{1} << 48) - 1;
  // nextFloat's divisor: 16777220.0f (bits 0x4B800002), not 2^24.
  static constexpr uint32_t kFloatDivisorBits = 0x4B800002u;
  // No reference fields: Object's RegisterFields serves.

  // The clock that Random() seeds from: milliseconds since start-up, as
  // System.currentTimeMillis answers them. Null (the default) seeds 0.
  using TickSource = int64_t (*)();
  static void SetTickSource(TickSource source);

  // setSeed(the tick source's reading).
  void _init_();
  void _init_long(int64_t seed);
  // state = (seed XOR 0x5DEECE66D) AND (2^48 - 1).
  void setSeed(int64_t seed);

  // One step; the top `bits` bits of the new state (1..32), as an int.
  int32_t next(int32_t bits);
  int32_t nextInt();  // next(32)
  // Uniform in [0, n). n <= 0 throws IllegalArgumentException (string
  // constant 241).
  MayThrow<int32_t> nextInt(int32_t n);
  // (next(32) << 32) + next(32), the second sign-extended.
  int64_t nextLong();
  // next(24) / 16777220.0f, in [0, 1).
  float nextFloat();

  // The step in 32-bit halves, the form the game performs in place on the
  // shared generator: advances (*seedLow, *seedHigh) and answers next(32).
  static int32_t StepHalves(uint32_t* seedLow, uint32_t* seedHigh);

  // The 48-bit state as one value, and back.
  int64_t State() const;
  void SetState(int64_t state);

  uint32_t seedLow;   // state bits 0-31
  uint32_t seedHigh;  // state bits 32-47 in the low 16 bits; the upper 16 always 0
};
