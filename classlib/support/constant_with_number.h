#pragma once
// Messages of the form "<string constant><decimal number>", as the library's
// range checks throw them:
//
//   return ThrowNewWithConstantAndNumber<java_lang_IllegalArgumentException>(
//       kStr_AudioClipBadVolume, volume);

#include <cstdint>

#include "classlib/support/throw_new.h"

// A new String: constant `constantIndex` followed by `number`, built in a
// StringBuffer of capacity 16. Null only when the heap has none to give.
String* ConstantWithNumber(int32_t constantIndex, int32_t number);

// new E(ConstantWithNumber(constantIndex, number)).
template <class E>
ThrownResult ThrowNewWithConstantAndNumber(int32_t constantIndex, int32_t number) {
  return ThrowNew<E>(ConstantWithNumber(constantIndex, number));
}
