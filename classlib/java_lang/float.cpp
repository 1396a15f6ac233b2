/*
 * Converts a boxed float to the integer types and to and from its raw bits. The narrow conversions
 * go through intValue(), and equals relies on floatToIntBits.
 */
#include "classlib/java_lang/float.h"

#include <cstring>

#include "classlib/support/string_constant_lookup.h"
#include "runtime/class_descriptor.h"
#include "runtime/java_math.h"

namespace {
constexpr int32_t kCanonicalNaNBits = 0x7FC00000;
}  // namespace

int32_t java_lang_Float::intValue() const { return FloatToInt32(value); }

int64_t java_lang_Float::longValue() const { return FloatToInt64(value); }

int32_t java_lang_Float::byteValue() const { return IntToByte(intValue()); }

int32_t java_lang_Float::shortValue() const { return IntToShort(intValue()); }

bool java_lang_Float::equals(Object* other) {
  return other && InstanceOf(other, k_java_lang_Float) &&
         floatToIntBits(static_cast<java_lang_Float*>(other)->value) == floatToIntBits(value);
}

String* java_lang_Float::toString() { return LibraryStringConstant(kStr_FloatText); }

int32_t java_lang_Float::floatToIntBits(float f) {
  // Only a NaN differs from itself.
  if (f != f) return kCanonicalNaNBits;
  int32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// The bits are taken unchanged, so a NaN pattern such as 0x7FC00001 comes back from floatToIntBits
// as 0x7FC00000.
float java_lang_Float::intBitsToFloat(int32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
