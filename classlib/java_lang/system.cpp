#include "classlib/java_lang/system.h"

#include <cstring>

#include "classlib/java_io/console_output_stream.h"
#include "classlib/java_util/hashtable_shell.h"
#include "classlib/support/string_constant_lookup.h"
#include "platform/natives/system_natives.h"
#include "runtime/class_descriptor.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/string_object.h"
#include "runtime/throwable.h"

namespace {

using Statics = BoundStatics<java_lang_System_Statics>;

constexpr char kLineFeed = 10;

// The whole key: a String that is only a prefix of it is another key.
bool IsMediaVersionKey(String* key) {
  return key->length() == static_cast<int32_t>(std::strlen(java_lang_SystemClass::kMediaVersionKey)) &&
         key->equalsCString(java_lang_SystemClass::kMediaVersionKey);
}

// Throwable.printStackTrace: the trace on err, then a line feed written
// straight to the stream err wraps, whose IOException is dropped. A trace
// never attached (the throwable was not thrown) prints as nothing.
void PrintTraceOnErrorStream(java_lang_Throwable* throwable) {
  enum : int32_t { S_print, S_lineFeed };
  static constexpr CatchTableEntry kCatchLineFeed[] = {{k_java_io_IOException, S_lineFeed, S_lineFeed + 1},
                                                      kCatchTableEnd};
  java_lang_System_Statics* statics = Statics::Peek();
  java_io_PrintStream* err = statics ? statics->err : nullptr;
  if (!err) return;
  if (throwable->stackTrace) {
    // print drops an IOException itself; anything else is the caller's.
    MayThrowAccess::Drop(err->print_String(throwable->stackTrace));
    if (CheckPendingException(S_print)) return;
  }
  if (!err->out) return;
  MayThrowAccess::Drop(err->out->write(kLineFeed));
  if (CheckPendingException(S_lineFeed)) FindCatchHandler(kCatchLineFeed);
}

}  // namespace

void java_lang_SystemClass::StaticInit() {
  java_lang_System_Statics* statics = Statics::Get("java_lang_System");
  if (!statics) return;
  // Each object is a root once stored in a static; until then a local.
  java_io_ConsoleOutputStream* console = NewConsoleOutputStream();
  statics->out = NewPrintStream(console);
  statics->err = statics->out;
  statics->properties = NewHashtable(java_util_Hashtable::kDefaultCapacity);
  if (statics->properties) {
    String* key = LibraryStringConstant(kStr_SystemPropertyKey);
    String* value = LibraryStringConstant(kStr_SystemPropertyValue);
    statics->properties->put(key, value);
  }
  SetStackTracePrinter(&PrintTraceOnErrorStream);
}

java_io_PrintStream* java_lang_SystemClass::out() {
  java_lang_System_Statics* statics = Statics::Get("java_lang_System");
  return statics ? statics->out : nullptr;
}

java_io_PrintStream* java_lang_SystemClass::err() {
  java_lang_System_Statics* statics = Statics::Get("java_lang_System");
  return statics ? statics->err : nullptr;
}

int64_t java_lang_SystemClass::currentTimeMillis() { return MonotonicMillis(); }

String* java_lang_SystemClass::getProperty(String* key) {
  if (!key) {
    LogError("System.getProperty key=null");
    return nullptr;
  }
  if (IsMediaVersionKey(key)) return NewString(kMediaVersion);
  java_lang_System_Statics* statics = Statics::Get("java_lang_System");
  if (!statics || !statics->properties) return nullptr;
  Object* value = statics->properties->get(key);
  // Only Strings are put in the table; anything else is no answer.
  return InstanceOf(value, k_String) ? static_cast<String*>(value) : nullptr;
}

void java_lang_SystemClass::gc() {
  RuntimeContext* ctx = GetRuntimeContext();
  if (!ctx || !ctx->m_objectManager) {
    LogError("System.gc without an object manager");
    return;
  }
  ctx->m_objectManager->gc(0);
}
