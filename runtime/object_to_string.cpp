// Object::toString lives apart from the rest of Object because it builds a
// String, the one operation of the root class that needs the string classes.

#include "runtime/object.h"
#include "runtime/string_object.h"

namespace {
// "Object_id=-274 @0x" and 16 hex digits fit with room to spare.
constexpr int32_t kObjectIdBytes = 64;
}  // namespace

String* Object::toString() {
  char text[kObjectIdBytes];
  FormatObjectId(text, kObjectIdBytes, this);
  return NewString(text);
}
