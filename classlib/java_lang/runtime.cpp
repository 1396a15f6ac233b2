/*
 * Creates the single Runtime object in the bound statics and hands it out.
 */
#include "classlib/java_lang/runtime.h"

#include "runtime/new_object.h"

using Statics = BoundStatics<java_lang_Runtime_Statics>;

void java_lang_Runtime::StaticInit() {
  java_lang_Runtime_Statics* statics = Statics::Get("java_lang_Runtime");
  if (!statics) return;
  // If the allocation gives null, getRuntime() returns null as well.
  statics->runtime = New<java_lang_Runtime>();
}

java_lang_Runtime* java_lang_Runtime::getRuntime() {
  java_lang_Runtime_Statics* statics = Statics::Get("java_lang_Runtime");
  return statics ? statics->runtime : nullptr;
}
