#pragma once
// Java arithmetic on fixed-width integers: two's-complement wrap, truncating
// division with its two edge cases defined, shift counts masked to the operand
// width, and saturating float-to-integer conversion. The application's
// arithmetic goes through these wherever plain C++ would be undefined or
// different (division, remainder, shifts, conversions); the wrapping helpers
// also keep code correct should -fwrapv ever be dropped.
//
// Division by zero: the application never raises ArithmeticException (no code
// creates one), so a zero divisor is a fault of the caller. It is reported
// like every other runtime check ("division by zero" and the stack trace) and
// gives 0, both for the quotient and the remainder.

#include <cstdint>
#include <limits>

// Logs "division by zero" with the stack trace. Out of line: the cold path.
void ReportDivisionByZero();

// 32-bit ---------------------------------------------------------------------

constexpr int32_t AddInt32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t SubInt32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t MulInt32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int32_t NegInt32(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

// Truncates toward zero. MIN_VALUE / -1 is MIN_VALUE (the hardware would trap).
constexpr int32_t DivInt32(int32_t a, int32_t b) {
  if (b == 0) {
    ReportDivisionByZero();
    return 0;
  }
  if (b == -1) return NegInt32(a);
  return a / b;
}
// Sign of the dividend. MIN_VALUE % -1 is 0.
constexpr int32_t RemInt32(int32_t a, int32_t b) {
  if (b == 0) {
    ReportDivisionByZero();
    return 0;
  }
  if (b == -1) return 0;
  return a % b;
}

// The count's low 5 bits only, as the JVM shifts.
constexpr int32_t ShlInt32(int32_t a, int32_t count) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) << (count & 31));
}
// Arithmetic (sign-filling) shift right.
constexpr int32_t ShrInt32(int32_t a, int32_t count) { return a >> (count & 31); }
// Logical (zero-filling) shift right: Java's >>>.
constexpr int32_t UshrInt32(int32_t a, int32_t count) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) >> (count & 31));
}

// Math.abs: MIN_VALUE stays MIN_VALUE.
constexpr int32_t AbsInt32(int32_t a) { return a < 0 ? NegInt32(a) : a; }

// 64-bit ---------------------------------------------------------------------

constexpr int64_t AddInt64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
constexpr int64_t SubInt64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
constexpr int64_t MulInt64(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
constexpr int64_t NegInt64(int64_t a) { return static_cast<int64_t>(0u - static_cast<uint64_t>(a)); }

constexpr int64_t DivInt64(int64_t a, int64_t b) {
  if (b == 0) {
    ReportDivisionByZero();
    return 0;
  }
  if (b == -1) return NegInt64(a);
  return a / b;
}
constexpr int64_t RemInt64(int64_t a, int64_t b) {
  if (b == 0) {
    ReportDivisionByZero();
    return 0;
  }
  if (b == -1) return 0;
  return a % b;
}

// Rounds toward negative infinity; the remainder then has the divisor's sign
// (non-negative for a positive divisor). Calendar arithmetic uses these.
constexpr int64_t FloorDivInt64(int64_t a, int64_t b) {
  int64_t q = DivInt64(a, b);
  if (b != 0 && RemInt64(a, b) != 0 && ((a < 0) != (b < 0))) q = SubInt64(q, 1);
  return q;
}
constexpr int64_t FloorModInt64(int64_t a, int64_t b) {
  if (b == 0) {
    ReportDivisionByZero();
    return 0;
  }
  return SubInt64(a, MulInt64(FloorDivInt64(a, b), b));
}

constexpr int64_t ShlInt64(int64_t a, int32_t count) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) << (count & 63));
}
constexpr int64_t ShrInt64(int64_t a, int32_t count) { return a >> (count & 63); }
constexpr int64_t UshrInt64(int64_t a, int32_t count) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) >> (count & 63));
}

constexpr int64_t AbsInt64(int64_t a) { return a < 0 ? NegInt64(a) : a; }

// Narrowing, as Java's casts ------------------------------------------------

constexpr int32_t LongToInt(int64_t a) { return static_cast<int32_t>(static_cast<uint32_t>(a)); }
// (byte), (short): the low bits, sign-extended.
constexpr int32_t IntToByte(int32_t a) { return static_cast<int8_t>(static_cast<uint8_t>(a)); }
constexpr int32_t IntToShort(int32_t a) { return static_cast<int16_t>(static_cast<uint16_t>(a)); }
// (char): the low 16 bits, zero-extended.
constexpr char16_t IntToChar(int32_t a) { return static_cast<char16_t>(static_cast<uint16_t>(a)); }

// Floating point to integer: NaN gives 0, values beyond the range saturate,
// everything else truncates toward zero. A plain C++ cast is undefined there.

constexpr int32_t DoubleToInt32(double d) {
  if (d != d) return 0;
  if (d >= 2147483648.0) return std::numeric_limits<int32_t>::max();
  if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(d);
}
constexpr int64_t DoubleToInt64(double d) {
  if (d != d) return 0;
  if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}
// Every float is exactly a double, so the double rules decide.
constexpr int32_t FloatToInt32(float f) { return DoubleToInt32(static_cast<double>(f)); }
constexpr int64_t FloatToInt64(float f) { return DoubleToInt64(static_cast<double>(f)); }
