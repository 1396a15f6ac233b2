/*
 * Fills an object array with permanent Strings decoded from a byte buffer and serves them by
 * index. SetStringConstantSlot must come first, because loading and lookup both reach the table
 * through the slot it remembers; without one, loading returns false and the count is 0. A lookup
 * that finds nothing logs and answers with a new empty String.
 */
#include "runtime/string_constants.h"

#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/constants_file.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/string_object.h"

namespace {

ObjectArray** g_slot = nullptr;  // a slot in the static block, not a reference itself

ObjectArray* Table() { return g_slot ? *g_slot : nullptr; }

String* NewPermanentString(const std::u16string& text) {
  String* s = NewStringFromUnits(text.data(), static_cast<int32_t>(text.size()));
  if (s) s->m_collectable = 0;
  return s;
}

}  // namespace

void SetStringConstantSlot(ObjectArray** slot) {
  g_slot = slot;
  RuntimeContext* ctx = GetRuntimeContext();
  if (slot && ctx && ctx->m_objectManager) {
    ctx->m_objectManager->SetStringConstantRoot(reinterpret_cast<Object**>(slot));
  }
}

bool LoadStringConstants(const uint8_t* data, size_t length) {
  if (!g_slot) return false;
  std::vector<std::u16string> strings;
  ConstantsFileResult result;
  if (data) {
    result = ReadConstantsFile(data, length, &strings);
  } else {
    LogError("/constants.bin");
  }
  // `result` means something only when there was data to read; the null case is already logged and
  // goes on to build a table of length 0.
  if (data && result.status != ConstantsFileStatus::kOk) {
    LogError("/constants.bin: %s", DescribeConstantsFile(result).c_str());
  }
  ObjectArray* table = NewObjectArray(k_String, static_cast<int32_t>(strings.size()));
  *g_slot = table;  // rooted from here on: the strings below may collect
  if (!table) return false;
  for (size_t i = 0; i < strings.size(); ++i) {
    String* s = NewPermanentString(strings[i]);
    (*g_slot)->Set(static_cast<int32_t>(i), s);
  }
  return data && result.status == ConstantsFileStatus::kOk;
}

String* GetStringConstant(int32_t index) {
  ObjectArray* table = Table();
  if (table && index >= 0 && index < table->Length()) {
    Object* s = table->Get(index);
    // An entry can be null when its String could not be allocated during the load; it is handled
    // like an index outside the table.
    if (s) return static_cast<String*>(s);
  }
  LogError("string constant %d missing", index);
  return NewString("");
}

int32_t GetStringConstantCount() {
  ObjectArray* table = Table();
  return table ? table->Length() : 0;
}
