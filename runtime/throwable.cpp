/*
 * Initialises a throwable with its message and no trace, registers both reference fields, and
 * leaves printing to one replaceable function pointer.
 */
#include "runtime/throwable.h"

#include "runtime/reference_fields.h"
#include "runtime/string_object.h"

namespace {

// A plain function, not a managed reference.
StackTracePrinter g_stackTracePrinter = nullptr;

}  // namespace

// The last call wins: its printer, or null, serves throwables created earlier too.
void SetStackTracePrinter(StackTracePrinter printer) { g_stackTracePrinter = printer; }

void java_lang_Throwable::RegisterFields(java_lang_Throwable* object) {
  RegisterReferenceFieldsOf(object, object->message, object->stackTrace);
}

void java_lang_Throwable::_init_(String* text) {
  message = nullptr;
  stackTrace = nullptr;
  message = text;
}

void java_lang_Throwable::printStackTrace() {
  if (g_stackTracePrinter) g_stackTracePrinter(this);
}
