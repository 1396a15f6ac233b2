#pragma once
// java.lang.Integer, java.lang.Long and java.lang.Math: the number natives,
// and Integer's instance side, which the hash tables key on (they call its
// equals and hashCode through the method table). Long is never instantiated:
// only its statics are here.
//
// Text parsing never fails and never throws: it reads like the C library's
// atoi (leading blanks, an optional sign, digits up to the first non-digit;
// no digits gives 0), and values beyond the type's range saturate.

#include <cstdint>

#include "runtime/java_math.h"
#include "runtime/object.h"

class String;

class java_lang_Integer : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_Integer;
  static constexpr int32_t MIN_VALUE = static_cast<int32_t>(0x80000000u);
  static constexpr int32_t MAX_VALUE = 0x7FFFFFFF;

  void _init_(int32_t v) { value = v; }
  int32_t intValue() { return value; }
  // The low 8 / 16 bits, sign-extended.
  int32_t byteValue() { return IntToByte(value); }
  int32_t shortValue() { return IntToShort(value); }
  // Method-table entry 6, the class's own first operation.
  virtual int64_t longValue() { return value; }

  // Non-null, an Integer (instanceof) and the same value.
  bool equals(Object* other) override;
  int32_t hashCode() override { return value; }
  // The decimal text.
  String* toString() override;

  // "%d".
  static String* toString_int(int32_t i);
  // The digits in a radix of 2..36 (other radixes give decimal, as Java's
  // toString(int, int) does); radix 10 is toString(int).
  static String* toString_int_int(int32_t i, int32_t radix);
  // "%x" of the value taken as unsigned: lower-case, no leading zeros.
  static String* toHexString(int32_t i);
  // The binary digits of the value taken as unsigned; 0 gives "0".
  static String* toBinaryString(int32_t i);
  // Decimal, saturating at MIN_VALUE / MAX_VALUE. Null is logged and gives 0.
  static int32_t parseInt_String(String* s);
  // Decimal only: any radix other than 10 logs "base == 10" with the stack
  // trace and the text is read as decimal.
  static int32_t parseInt_String_int(String* s, int32_t radix);

  int32_t value;
};

class java_lang_Long : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_Long;
  static constexpr int64_t MIN_VALUE = static_cast<int64_t>(0x8000000000000000ull);
  static constexpr int64_t MAX_VALUE = 0x7FFFFFFFFFFFFFFFll;

  // The decimal text of the whole 64-bit value.
  static String* toString_long(int64_t l);
  // As the Integer ones (decimal only), over the whole 64-bit range.
  static int64_t parseLong_String(String* s);
  static int64_t parseLong_String_int(String* s, int32_t radix);

  int64_t value;
};

// Math.abs / max / min / sqrt with Java's results: abs(MIN_VALUE) is
// MIN_VALUE; for floats and doubles a NaN argument gives NaN and -0.0 is
// below 0.0.
class java_lang_Math : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_Math;

  static int32_t abs_int(int32_t a);
  static int32_t max_int(int32_t a, int32_t b);
  static int32_t min_int(int32_t a, int32_t b);
  static int64_t abs_long(int64_t a);
  // Signed 64-bit order (the frame pacing compares millisecond counts).
  static int64_t max_long(int64_t a, int64_t b);
  static int64_t min_long(int64_t a, int64_t b);
  static float abs_float(float a);
  static float max_float(float a, float b);
  static float min_float(float a, float b);
  static double abs_double(double a);
  static double max_double(double a, double b);
  static double min_double(double a, double b);
  static float sqrt_float(float a);
  static double sqrt_double(double a);
};
