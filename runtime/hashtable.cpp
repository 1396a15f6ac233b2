#include "runtime/hashtable.h"

#include "runtime/array.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/reference_fields.h"

namespace {

using Entry = java_util_Hashtable_Entry;

// 75 % load factor; in 64 bits, as capacity x 75 overflows for large tables.
int32_t ThresholdOf(int32_t capacity) {
  return static_cast<int32_t>(static_cast<int64_t>(capacity) * 75 / 100);
}

Entry* Head(ObjectArray* buckets, int32_t index) { return static_cast<Entry*>(buckets->Get(index)); }

void ReportNullKey() { LogError("Hashtable key=null"); }

}  // namespace

void java_util_Hashtable_Entry::RegisterFields(java_util_Hashtable_Entry* entry) {
  RegisterReferenceFieldsOf(entry, entry->key, entry->value, entry->next);
}

void java_util_Hashtable::RegisterFields(java_util_Hashtable* table) {
  RegisterReferenceFieldsOf(table, table->buckets);
}

void java_util_Hashtable::_init_int(int32_t initialCapacity) {
  if (initialCapacity < 0) {
    // Building nothing would leave a table that divides by its capacity of 0.
    LogError("Hashtable initialCapacity");
    initialCapacity = 1;
  }
  if (initialCapacity == 0) initialCapacity = 1;
  LocalRoots<1> roots;
  roots[0] = this;
  ObjectArray* fresh = NewObjectArray(k_java_util_Hashtable_Entry, initialCapacity);
  count = 0;
  if (!fresh || fresh->ElementCount() != initialCapacity) {
    // The allocator has reported it; the first put tries to grow again.
    buckets = nullptr;
    capacity = 0;
    threshold = 0;
    return;
  }
  buckets = fresh;
  capacity = initialCapacity;
  threshold = ThresholdOf(initialCapacity);
}

int32_t java_util_Hashtable::BucketOf(int32_t hash) const { return (hash & 0x7FFFFFFF) % capacity; }

int32_t java_util_Hashtable::size() { return count; }

bool java_util_Hashtable::isEmpty() { return count == 0; }

bool java_util_Hashtable::contains(Object* value) {
  if (!value) {
    LogError("Hashtable contains value=null");
    return false;
  }
  if (!buckets) return false;
  for (int32_t i = capacity - 1; i >= 0; --i) {
    for (Entry* e = Head(buckets, i); e; e = e->next) {
      if (e->value && e->value->equals(value)) return true;
    }
  }
  return false;
}

void java_util_Hashtable::clear() {
  if (buckets) {
    for (int32_t i = 0; i < capacity; ++i) buckets->Set(i, nullptr);
  }
  count = 0;
}

// Each chained key is asked for its hashCode again rather than trusting the
// stored hash.
java_util_Hashtable_Entry* java_util_Hashtable::Find(Object* key, int32_t hash) {
  if (!buckets || capacity <= 0) return nullptr;
  for (Entry* e = Head(buckets, BucketOf(hash)); e; e = e->next) {
    if (e->key && e->key->hashCode() == hash && e->key->equals(key)) return e;
  }
  return nullptr;
}

Object* java_util_Hashtable::get(Object* key) {
  if (!key) {
    ReportNullKey();
    return nullptr;
  }
  Entry* e = Find(key, key->hashCode());
  return e ? e->value : nullptr;
}

bool java_util_Hashtable::containsKey(Object* key) { return get(key) != nullptr; }

Object* java_util_Hashtable::put(Object* key, Object* value) {
  if (!value) {
    LogError("Hashtable put value=null");
    return nullptr;
  }
  if (!key) {
    ReportNullKey();
    return nullptr;
  }
  // The table, key and value are held only by native locals while the new
  // bucket array or entry is allocated.
  LocalRoots<3> roots;
  roots[0] = this;
  roots[1] = key;
  roots[2] = value;
  int32_t hash = key->hashCode();
  for (;;) {
    if (Entry* e = Find(key, hash)) {
      Object* old = e->value;
      e->value = value;
      return old;
    }
    if (count < threshold && capacity > 0) break;
    const int32_t before = capacity;
    rehash();
    // A table that cannot grow takes the entry over its load factor.
    if (capacity == before) break;
    hash = key->hashCode();
  }
  if (!buckets || capacity <= 0) {
    LogError("Hashtable put: no buckets");
    return nullptr;
  }
  Entry* entry = New<Entry>();
  if (!entry) return nullptr;  // the heap has reported it
  const int32_t index = BucketOf(hash);
  entry->hash = hash;
  entry->key = key;
  entry->value = value;
  entry->next = Head(buckets, index);
  buckets->Set(index, entry);
  ++count;
  return nullptr;
}

Object* java_util_Hashtable::remove(Object* key) {
  if (!key) {
    ReportNullKey();
    return nullptr;
  }
  if (!buckets || capacity <= 0) return nullptr;
  const int32_t hash = key->hashCode();
  const int32_t index = BucketOf(hash);
  Entry* previous = nullptr;
  for (Entry* e = Head(buckets, index); e; previous = e, e = e->next) {
    if (!e->key || e->key->hashCode() != hash || !e->key->equals(key)) continue;
    if (previous) {
      previous->next = e->next;
    } else {
      buckets->Set(index, e->next);
    }
    e->next = nullptr;
    --count;
    return e->value;
  }
  return nullptr;
}

void java_util_Hashtable::rehash() {
  const int64_t grown = static_cast<int64_t>(capacity) * 2 + 1;
  if (grown > 0x7FFFFFFF) {
    LogError("length of array should be >= 0");
    return;
  }
  const int32_t newCapacity = static_cast<int32_t>(grown);
  LocalRoots<2> roots;
  roots[0] = this;
  roots[1] = buckets;
  ObjectArray* fresh = NewObjectArray(k_java_util_Hashtable_Entry, newCapacity);
  if (!fresh || fresh->ElementCount() != newCapacity) return;  // reported by the allocator
  ObjectArray* old = buckets;
  // Last bucket first, each chain in order, every entry to the head of its
  // new bucket by its stored hash. Nothing allocates here.
  for (int32_t i = (old ? capacity : 0) - 1; i >= 0; --i) {
    Entry* e = Head(old, i);
    while (e) {
      Entry* next = e->next;
      const int32_t index = (e->hash & 0x7FFFFFFF) % newCapacity;
      e->next = Head(fresh, index);
      fresh->Set(index, e);
      e = next;
    }
  }
  buckets = fresh;
  capacity = newCapacity;
  threshold = ThresholdOf(newCapacity);
}
