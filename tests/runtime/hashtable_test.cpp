// The Hashtable natives, keyed by Strings and Integers as the application keys them.

#include "runtime/hashtable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "managed_test_support.h"
#include "runtime/new_object.h"
#include "runtime/number.h"

namespace managed_test {
namespace {

// Checks the table's lookups, growth, chain order, removal and refusal of null against exact
// values, reading its buckets and counters directly as well as calling its methods. Int, NewTable
// and Key build the managed objects, and lookups mostly use a newly built key, so that a hit comes
// from hashCode and equals and not from the same pointer. Growth follows one rule in all the
// tests: a new entry that finds count at the threshold first takes capacity n to 2n + 1. Expected
// log lines are taken with log.Take() in the order of the calls that caused them.
java_lang_Integer* Int(int32_t value) {
  java_lang_Integer* i = New<java_lang_Integer>();
  if (i) i->_init_(value);
  return i;
}

// New only allocates; _init_int sets the capacity and threshold, so it must run before any other
// call. Returns null if the allocation fails.
java_util_Hashtable* NewTable(int32_t initialCapacity) {
  java_util_Hashtable* t = New<java_util_Hashtable>();
  if (t) t->_init_int(initialCapacity);
  return t;
}

// A key whose hashCode is chosen by the test, so that chains can be built on
// purpose; equal when the ids are equal.
class CollidingKey : public Object {
 public:
  // A class that holds no references and is never made otherwise.
  static constexpr int16_t kClassIndex = k_java_lang_Float;
  int32_t hashCode() override { return hash; }
  // The class is compared before the cast, so a key of another class is never read as a
  // CollidingKey. The hash is left out on purpose of the comparison: keys with equal ids must be
  // given equal hashes, or a lookup may search the wrong bucket.
  bool equals(Object* other) override {
    return other && other->getClass() == getClass() && static_cast<CollidingKey*>(other)->id == id;
  }
  int32_t hash;
  int32_t id;
};

// Fills both fields, which have no initializers of their own.
CollidingKey* Key(int32_t hash, int32_t id) {
  CollidingKey* k = New<CollidingKey>();
  if (k) {
    k->hash = hash;
    k->id = id;
  }
  return k;
}

using HashtableTest = ManagedTest;

// The threshold is three quarters of the capacity, rounded down. Capacity 16 gives 12, so twelve
// entries fit and the thirteenth grows the table to 33 with threshold 24. An initial capacity of 0
// becomes 1 with threshold 0, so the very first put grows it to 3.
TEST_F(HashtableTest, CapacityThresholdAndGrowth) {
  struct Row {
    int32_t initialCapacity;
    int32_t puts;
    int32_t capacity, threshold, count;
  } rows[] = {
      {0, 0, 1, 0, 0},     {0, 1, 3, 2, 1},       {0, 3, 7, 5, 3},      {16, 0, 16, 12, 0},
      {16, 12, 16, 12, 12}, {16, 13, 33, 24, 13}, {16, 25, 67, 50, 25}, {1, 1, 3, 2, 1},
      {4, 3, 4, 3, 3},     {4, 4, 9, 6, 4},
  };
  for (const Row& r : rows) {
    java_util_Hashtable* t = NewTable(r.initialCapacity);
    ASSERT_NE(t, nullptr);
    // The keys are all different, so no put replaces a value and each returns null.
    for (int32_t i = 0; i < r.puts; ++i) EXPECT_EQ(t->put(Int(i), Int(100 + i)), nullptr);
    EXPECT_EQ(t->capacity, r.capacity) << r.initialCapacity << " " << r.puts;
    EXPECT_EQ(t->threshold, r.threshold) << r.initialCapacity << " " << r.puts;
    EXPECT_EQ(t->count, r.count) << r.initialCapacity << " " << r.puts;
    EXPECT_EQ(t->buckets->Length(), r.capacity);
    // Every entry is found again after the rehashes.
    for (int32_t i = 0; i < r.puts; ++i) {
      Object* v = t->get(Int(i));
      ASSERT_NE(v, nullptr) << i;
      EXPECT_EQ(static_cast<java_lang_Integer*>(v)->value, 100 + i);
    }
  }
  java_util_Hashtable* byDefault = New<java_util_Hashtable>();
  byDefault->_init_();
  EXPECT_EQ(byDefault->capacity, 16);
  EXPECT_EQ(byDefault->threshold, 12);
}

TEST_F(HashtableTest, StringKeysWithEqualContentFindEachOther) {
  java_util_Hashtable* t = NewTable(16);
  String* value = NewString("Velmora");
  // Each call builds a new String, so a match must come from the content.
  EXPECT_EQ(t->put(NewString("MIDlet-Vendor"), value), nullptr);
  EXPECT_EQ(t->put(NewString("MIDlet-Version"), NewString("1.0.2")), nullptr);
  EXPECT_EQ(t->get(NewString("MIDlet-Vendor")), value);
  EXPECT_EQ(Text(static_cast<String*>(t->get(NewString("MIDlet-Version")))), u"1.0.2");
  EXPECT_EQ(t->get(NewString("MIDlet-Name")), nullptr);
  EXPECT_TRUE(t->containsKey(NewString("MIDlet-Version")));
  EXPECT_FALSE(t->containsKey(NewString("midlet-version")));
  // contains searches the values, not the keys, and compares them by content too.
  EXPECT_TRUE(t->contains(NewString("Velmora")));
  EXPECT_FALSE(t->contains(NewString("velmora")));
  EXPECT_EQ(t->size(), 2);
  EXPECT_FALSE(t->isEmpty());
}

TEST_F(HashtableTest, DistinctIntegersWithEqualValuesAreTheSameKey) {
  java_util_Hashtable* t = NewTable(16);
  java_lang_Integer* five = Int(5);
  String* first = NewString("first");
  EXPECT_EQ(t->put(five, first), nullptr);
  EXPECT_EQ(t->get(Int(5)), first);
  // Replacing: the old value comes back, the count stays.
  String* second = NewString("second");
  // The key is a different object from five, yet it replaces that entry's value.
  EXPECT_EQ(t->put(Int(5), second), first);
  EXPECT_EQ(t->size(), 1);
  EXPECT_EQ(t->get(five), second);
  // An Integer never equals a String key of the same hash.
  EXPECT_EQ(t->get(NewString("5")), nullptr);
}

TEST_F(HashtableTest, NullValueIsRefusedAndLogged) {
  java_util_Hashtable* t = NewTable(16);
  // The null result is the same as for a new key, so only the log line and the unchanged size show
  // the refusal.
  EXPECT_EQ(t->put(Int(1), nullptr), nullptr);
  EXPECT_EQ(log.Take(), Logged({"Hashtable put value=null"}));
  EXPECT_EQ(t->size(), 0);
  EXPECT_EQ(t->get(Int(1)), nullptr);
}

TEST_F(HashtableTest, NullKeyOrNegativeCapacityDoesNotCrash) {
  // A negative capacity is logged and then treated as 0: capacity 1, threshold 0.
  java_util_Hashtable* t = NewTable(-3);
  EXPECT_EQ(log.Take(), Logged({"Hashtable initialCapacity"}));
  EXPECT_EQ(t->capacity, 1);
  EXPECT_EQ(t->threshold, 0);
  EXPECT_EQ(t->put(nullptr, Int(1)), nullptr);
  EXPECT_EQ(t->get(nullptr), nullptr);
  EXPECT_FALSE(t->containsKey(nullptr));
  EXPECT_EQ(t->remove(nullptr), nullptr);
  EXPECT_FALSE(t->contains(nullptr));
  // One line per refused call, in call order: put, get, containsKey and remove, then contains with
  // its own text.
  EXPECT_EQ(log.Take(), Logged({"Hashtable key=null", "Hashtable key=null", "Hashtable key=null",
                                "Hashtable key=null", "Hashtable contains value=null"}));
  EXPECT_EQ(t->size(), 0);
  EXPECT_EQ(t->put(Int(1), Int(2)), nullptr);
  // The table is still usable: with threshold 0 the first stored entry grows it from 1 to 3.
  EXPECT_EQ(t->capacity, 3);
}

TEST_F(HashtableTest, ChainsKeepNewestFirstAndSurviveRehash) {
  // Capacity 4 has threshold 3, so the first three puts build their chain without a rehash.
  java_util_Hashtable* t = NewTable(4);
  // Hashes 1, 5 and 9 share bucket 1 of 4; -3 lands in bucket (0x7FFFFFFD % 4) = 1 too.
  EXPECT_EQ(t->put(Key(1, 1), Int(10)), nullptr);
  EXPECT_EQ(t->put(Key(5, 2), Int(20)), nullptr);
  EXPECT_EQ(t->put(Key(-3, 3), Int(30)), nullptr);
  ASSERT_EQ(t->capacity, 4);
  auto* head = static_cast<java_util_Hashtable_Entry*>(t->buckets->Get(1));
  ASSERT_NE(head, nullptr);
  // New entries go in at the head, so the ids read 3, 2, 1 along the chain.
  EXPECT_EQ(static_cast<CollidingKey*>(head->key)->id, 3);
  // The hash is stored with its sign; the sign bit is masked off only when the bucket is computed.
  EXPECT_EQ(head->hash, -3);
  EXPECT_EQ(static_cast<CollidingKey*>(head->next->key)->id, 2);
  EXPECT_EQ(static_cast<CollidingKey*>(head->next->next->key)->id, 1);
  EXPECT_EQ(head->next->next->next, nullptr);
  // Same hash, different key: a new entry, not a replacement.
  EXPECT_EQ(t->put(Key(5, 4), Int(40)), nullptr);
  // The fourth put finds count 3 at the threshold and grows the table to 2 * 4 + 1 = 9.
  EXPECT_EQ(t->capacity, 9);
  for (int32_t id = 1; id <= 4; ++id) {
    // Indexed by id; slot 0 is filler because the ids start at 1.
    const int32_t hashes[] = {0, 1, 5, -3, 5};
    Object* v = t->get(Key(hashes[id], id));
    ASSERT_NE(v, nullptr) << id;
    EXPECT_EQ(static_cast<java_lang_Integer*>(v)->value, id * 10);
  }
  // Shares its hash with ids 2 and 4, so the chain is walked and equals rejects both.
  EXPECT_EQ(t->get(Key(5, 9)), nullptr);
  // Each entry sits in the bucket of its stored hash.
  int32_t entries = 0;
  for (int32_t i = 0; i < t->capacity; ++i) {
    for (auto* e = static_cast<java_util_Hashtable_Entry*>(t->buckets->Get(i)); e; e = e->next) {
      // After growth the old shared bucket splits: hash 1 stays in 1, 5 goes to 5, and -3 goes to
      // 0x7FFFFFFD % 9 = 8.
      EXPECT_EQ((e->hash & 0x7FFFFFFF) % t->capacity, i);
      ++entries;
    }
  }
  // Exactly four means the rehash neither lost an entry nor linked one twice.
  EXPECT_EQ(entries, 4);
}

TEST_F(HashtableTest, RemoveTakesTheEntryOut) {
  java_util_Hashtable* t = NewTable(4);
  java_lang_Integer* v1 = Int(10);
  // Hashes 1, 5 and 9 all fall in bucket 1 of 4, giving the chain 9, 5, 1 from the head. Removing
  // 5 must relink its neighbour; removing 9 must change the bucket itself.
  EXPECT_EQ(t->put(Key(1, 1), v1), nullptr);
  EXPECT_EQ(t->put(Key(5, 2), Int(20)), nullptr);
  EXPECT_EQ(t->put(Key(9, 3), Int(30)), nullptr);
  // From the middle of a chain, from its head, and a key that is not there.
  Object* removed = t->remove(Key(5, 2));
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(static_cast<java_lang_Integer*>(removed)->value, 20);
  EXPECT_EQ(t->size(), 2);
  EXPECT_EQ(t->get(Key(5, 2)), nullptr);
  removed = t->remove(Key(9, 3));
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(static_cast<java_lang_Integer*>(removed)->value, 30);
  EXPECT_EQ(t->remove(Key(9, 3)), nullptr);
  // Bucket 2 is empty, while the repeated remove above searched a bucket that still held key 1.
  EXPECT_EQ(t->remove(Key(2, 7)), nullptr);
  EXPECT_EQ(t->get(Key(1, 1)), v1);
  EXPECT_EQ(t->size(), 1);
  // The callers' pattern, remove then put of the same key, keeps one entry.
  EXPECT_EQ(t->remove(Key(1, 1)), v1);
  EXPECT_EQ(t->put(Key(1, 1), Int(11)), nullptr);
  EXPECT_EQ(t->size(), 1);
  EXPECT_EQ(static_cast<java_lang_Integer*>(t->get(Key(1, 1)))->value, 11);
}

TEST_F(HashtableTest, ClearEmptiesEveryBucketAndKeepsTheCapacity) {
  java_util_Hashtable* t = NewTable(2);
  for (int32_t i = 0; i < 10; ++i) t->put(Int(i), NewString("v"));
  // Read after the puts, since the table has grown from its initial 2 by then.
  const int32_t capacity = t->capacity;
  EXPECT_EQ(t->size(), 10);
  t->clear();
  EXPECT_EQ(t->size(), 0);
  EXPECT_TRUE(t->isEmpty());
  EXPECT_EQ(t->capacity, capacity);
  // A zero count alone would not prove this: an entry left in a bucket would still be found by
  // get.
  for (int32_t i = 0; i < capacity; ++i) EXPECT_EQ(t->buckets->Get(i), nullptr);
  EXPECT_EQ(t->get(Int(3)), nullptr);
  EXPECT_FALSE(t->contains(NewString("v")));
  // Null shows that the earlier value for 3 is gone and not merely uncounted.
  EXPECT_EQ(t->put(Int(3), NewString("w")), nullptr);
  EXPECT_EQ(t->size(), 1);
}

TEST_F(HashtableTest, ThroughTheMethodTable) {
  java_util_Hashtable* t = NewTable(16);
  t->put(Int(1), Int(2));
  // Slots 6..9 are virtual: a caller holding only the class's pointer type
  // dispatches through them.
  java_util_Hashtable* view = t;
  EXPECT_EQ(view->size(), 1);
  EXPECT_FALSE(view->isEmpty());
  EXPECT_TRUE(view->contains(Int(2)));
  view->clear();
  EXPECT_TRUE(view->isEmpty());
}

TEST_F(HashtableTest, EntriesStayReachableThroughTheTableAcrossCollections) {
  // Starting at 1 forces repeated rehashes (3, 7, 15, 31, 63) before the collection, so the
  // entries checked have been moved between bucket arrays.
  java_util_Hashtable* t = NewTable(1);
  for (int32_t i = 0; i < 40; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "key%d", i);
    t->put(NewString(key), Int(i));
  }
  // The test keeps no pointer of its own to the keys and values, so they survive only if the
  // collector follows table, buckets and entries.
  rt->manager.gc(0);
  for (int32_t i = 0; i < 40; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "key%d", i);
    Object* v = t->get(NewString(key));
    ASSERT_NE(v, nullptr) << key;
    // Checks the object's class before the cast below relies on it.
    EXPECT_EQ(v->m_classIndex, k_java_lang_Integer);
    EXPECT_EQ(static_cast<java_lang_Integer*>(v)->value, i);
  }
  EXPECT_EQ(t->size(), 40);
}

}  // namespace
}  // namespace managed_test
