// Object::toString lives apart from the rest of Object because it builds a
// String, the one operation of the root class that needs the string classes.

#include "runtime/object.h"

String* Object::toString() {
  // Filled in when the string classes exist: a new String made from the text
  // of FormatObjectId(buffer, capacity, this).
  return nullptr;
}
