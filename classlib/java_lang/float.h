#pragma once
// java.lang.Float (class 33): one 32-bit float. Nothing in the system creates
// or calls it. Conversions follow Java's: toward zero, NaN gives 0, values
// beyond the target range saturate. Equality and hashing go by the bit
// pattern with every NaN taken as one, so equal objects hash alike.

#include <cstdint>

#include "runtime/object.h"

class String;

class java_lang_Float : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_Float;

  void _init_(float f) { value = f; }

  float floatValue() const { return value; }
  double doubleValue() const { return value; }
  int32_t intValue() const;
  int64_t longValue() const;
  int32_t byteValue() const;
  int32_t shortValue() const;
  bool isNaN() const { return value != value; }

  // Non-null, a Float (instanceof) and the same bits (NaN equals NaN, 0.0 is
  // not -0.0).
  bool equals(Object* other) override;
  int32_t hashCode() override { return floatToIntBits(value); }
  // The float-text string constant (the value is not formatted).
  String* toString() override;

  // The bits of f; every NaN gives 0x7FC00000.
  static int32_t floatToIntBits(float f);
  static float intBitsToFloat(int32_t bits);

  float value;
};
