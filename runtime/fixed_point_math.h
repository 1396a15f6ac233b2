#pragma once
// The runtime's 16.16 fixed-point math set (65536 = 1.0). Nothing in the
// application calls it; the framework has its own 8.8 set. Angles of the sine
// are in degrees, results of the inverse functions in radians.

#include <cstdint>

constexpr int32_t kFixedOne = 0x10000;
constexpr int32_t kFixedHalfPi = 102943;
constexpr int32_t kFixedPi = 205887;
constexpr int32_t kFixedFullTurnDegrees = 0x1680000;  // 360.0

// floor(sqrt(x)), built bit by bit from bit 15 down.
int32_t FixedIntSqrt(uint32_t x);
// sin of a 16.16 angle in degrees: any angle, reduced into 0..360 first; a
// table of whole degrees with linear interpolation between them.
int32_t FixedSin(int32_t degrees);
// atan(x) by a polynomial on -1..1 and pi/2 - atan(1/x) beyond.
int32_t FixedAtan(int32_t x);
// acos / asin of x in -1..1 (clamped to it).
int32_t FixedAcos(int32_t x);
int32_t FixedAsin(int32_t x);
