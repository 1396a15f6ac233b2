// java.lang.Integer and java.lang.Long: instance operations and text natives.

#include "runtime/class_descriptor.h"
#include "runtime/log.h"
#include "runtime/number.h"
#include "runtime/number_text.h"
#include "runtime/string_object.h"

namespace {

bool RadixInRange(int32_t radix) { return radix >= 2 && radix <= 36; }

// An int32_t argument widens with its sign, so one formatter serves both Integer and Long: -255 in
// radix 16 gives "-ff".
String* SignedText(int64_t value, int32_t radix) {
  char text[kIntegerTextBytes];
  FormatSignedInteger(value, radix, text);
  return NewString(text);
}

String* UnsignedText(uint64_t value, int32_t radix) {
  char text[kIntegerTextBytes];
  FormatUnsignedInteger(value, radix, text);
  return NewString(text);
}

// The String's units are read in place: nothing allocates meanwhile.
int64_t ParseDecimal(String* s, int32_t radix, int64_t minValue, int64_t maxValue, const char* who) {
  if (!s) {
    LogError("%s s=null", who);
    return 0;
  }
  // Only decimal is read; another radix is reported and read as decimal.
  if (radix != 10) LogError("base == 10");
  // The radix passed on is the constant 10, so "ff" with radix 16 is reported and then reads as 0,
  // having no decimal digits.
  return ParseIntegerUnits(s->Units(), s->length(), 10, minValue, maxValue);
}

}  // namespace

bool java_lang_Integer::equals(Object* other) {
  // Null and class are tested before the cast, because value may only be read from an Integer.
  return other && InstanceOf(other, k_java_lang_Integer) &&
         static_cast<java_lang_Integer*>(other)->value == value;
}

String* java_lang_Integer::toString() { return toString_int(value); }

String* java_lang_Integer::toString_int(int32_t i) { return SignedText(i, 10); }

String* java_lang_Integer::toString_int_int(int32_t i, int32_t radix) {
  return SignedText(i, RadixInRange(radix) ? radix : 10);
}

// The cast to uint32_t comes before the widening to 64 bits. Widening the signed value directly
// would extend the sign, and -1 would give sixteen f digits instead of "ffffffff".
String* java_lang_Integer::toHexString(int32_t i) { return UnsignedText(static_cast<uint32_t>(i), 16); }

String* java_lang_Integer::toBinaryString(int32_t i) { return UnsignedText(static_cast<uint32_t>(i), 2); }

int32_t java_lang_Integer::parseInt_String(String* s) { return parseInt_String_int(s, 10); }

int32_t java_lang_Integer::parseInt_String_int(String* s, int32_t radix) {
  // ParseDecimal has already held the result within the int32_t bounds, so this narrowing loses
  // nothing: "3000000000" gives 2147483647, not its wrapped low bits.
  return static_cast<int32_t>(ParseDecimal(s, radix, MIN_VALUE, MAX_VALUE, "Integer.parseInt"));
}

String* java_lang_Long::toString_long(int64_t l) { return SignedText(l, 10); }

int64_t java_lang_Long::parseLong_String(String* s) { return parseLong_String_int(s, 10); }

int64_t java_lang_Long::parseLong_String_int(String* s, int32_t radix) {
  return ParseDecimal(s, radix, MIN_VALUE, MAX_VALUE, "Long.parseLong");
}
