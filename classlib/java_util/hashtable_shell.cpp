/*
 * Allocates a table and then runs its native constructor body, which is skipped when the
 * allocation fails.
 */
#include "classlib/java_util/hashtable_shell.h"

#include "runtime/new_object.h"

java_util_Hashtable* NewHashtable(int32_t initialCapacity) {
  java_util_Hashtable* table = New<java_util_Hashtable>();
  if (table) table->_init_int(initialCapacity);
  return table;
}

java_util_Hashtable* NewHashtable() { return NewHashtable(java_util_Hashtable::kDefaultCapacity); }
