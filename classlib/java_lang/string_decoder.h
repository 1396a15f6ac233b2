#pragma once
// java.lang.StringDecoder (class 45): no instances; its one static, the
// default decoder, is never set.

#include "classlib/java_lang/class_statics.h"
#include "runtime/object.h"

class java_lang_StringDecoder : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_lang_StringDecoder;

  // The default decoder: always null. Nothing calls it.
  static java_lang_StringDecoder* getDefaultDecoder();
};

// Statics of java.lang.StringDecoder: the default decoder, a reference that
// stays null. The class has no static initialiser.
#define CVL_JAVA_LANG_STRING_DECODER_STATICS(X) X(java_lang_StringDecoder, defaultDecoder)
CVL_DEFINE_STATICS(java_lang_StringDecoder_Statics, CVL_JAVA_LANG_STRING_DECODER_STATICS)

inline java_lang_StringDecoder* java_lang_StringDecoder::getDefaultDecoder() {
  java_lang_StringDecoder_Statics* statics = BoundStatics<java_lang_StringDecoder_Statics>::Peek();
  return statics ? statics->defaultDecoder : nullptr;
}
