#include "classlib/support/string_constant_lookup.h"

#include "runtime/log.h"
#include "runtime/string_object.h"

namespace {

// A plain function pointer, not a managed reference: the collector need not see it.
StringConstantLookup g_lookup = nullptr;

}  // namespace

void SetStringConstantLookup(StringConstantLookup lookup) { g_lookup = lookup; }

String* LibraryStringConstant(int32_t index) {
  String* text = g_lookup ? g_lookup(index) : nullptr;
  if (text) return text;
  LogError("string constant %d missing", static_cast<int>(index));
  return NewString("");
}
