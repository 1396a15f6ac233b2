#pragma once
// java.util.Hashtable (class 54) and its entry class (53). The table
// operations are runtime natives; the class library completes the Java side
// around them. Keys are asked for their hashCode (slot 4) and equals (slot 1)
// through the method table; the application keys tables with Strings and
// Integers. Identity-hashed keys hash by address, which differs from run to
// run: harmless for lookups, but never an order to rely on.
//
// Nothing here throws. Misuse (a null key or value, a negative capacity) is
// logged with the stack trace and answered with null, false or nothing done.

#include <cstdint>

#include "runtime/object.h"

class ObjectArray;

class java_util_Hashtable_Entry : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Hashtable_Entry;
  // key, value, next.
  static void RegisterFields(java_util_Hashtable_Entry* entry);

  int32_t hash;  // the key's hashCode when inserted
  Object* key;
  Object* value;
  java_util_Hashtable_Entry* next;  // the next entry of the same bucket
};

class java_util_Hashtable : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Hashtable;
  static constexpr int32_t kDefaultCapacity = 16;

  // The bucket array only.
  static void RegisterFields(java_util_Hashtable* table);

  // 0 is taken as 1; threshold = capacity x 75 / 100. A negative capacity
  // logs "Hashtable initialCapacity" and is taken as 1 too.
  void _init_int(int32_t initialCapacity);
  void _init_() { _init_int(kDefaultCapacity); }

  // Method table after Object's six: 6 size, 7 isEmpty, 8 contains, 9 clear.
  virtual int32_t size();
  virtual bool isEmpty();
  // True when some entry's value equals `value` (the value's equals).
  virtual bool contains(Object* value);
  // Every bucket emptied, count 0; the capacity stays.
  virtual void clear();

  // The value of the first entry of the key's bucket whose key has the same
  // hashCode and whose equals accepts `key`; else null.
  Object* get(Object* key);
  bool containsKey(Object* key);
  // Replaces the value of an equal key (returning the old one, count kept) or
  // adds an entry at the head of its bucket, growing first when count has
  // reached the threshold. A null value logs "Hashtable put value=null" and
  // stores nothing. Returns null for a new key.
  Object* put(Object* key, Object* value);
  // Takes the key's entry out and returns its value; null when absent.
  Object* remove(Object* key);
  // 2 x capacity + 1 buckets, every entry moved by its stored hash. A
  // capacity that cannot grow (or an array that cannot be had) keeps the table.
  void rehash();

  ObjectArray* buckets;  // heads of the entry chains
  int32_t capacity;
  int32_t count;
  int32_t threshold;

 private:
  int32_t BucketOf(int32_t hash) const;
  java_util_Hashtable_Entry* Find(Object* key, int32_t hash);
};
