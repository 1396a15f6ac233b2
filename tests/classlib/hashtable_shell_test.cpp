// The Hashtable shell: `new Hashtable(...)` over the runtime's natives, used
// the way the library's callers use it, with String keys (property tables) and
// Integer keys (key tables) side by side.

#include "classlib/java_util/hashtable_shell.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/array.h"
#include "util_test_support.h"

namespace util_test {
namespace {

using HashtableShellTest = UtilTest;

std::u16string Key(int32_t i) {
  std::string narrow = "key" + std::to_string(i);
  return std::u16string(narrow.begin(), narrow.end());
}

TEST_F(HashtableShellTest, ConstructorsSetCapacityAndThreshold) {
  struct Row {
    int32_t initialCapacity;  // -1: the default constructor
    int32_t capacity, threshold;
  } rows[] = {{-1, 16, 12}, {0, 1, 0}, {7, 7, 5}, {100, 100, 75}};
  for (const Row& row : rows) {
    java_util_Hashtable* t = row.initialCapacity < 0 ? NewHashtable() : NewHashtable(row.initialCapacity);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->capacity, row.capacity) << row.initialCapacity;
    EXPECT_EQ(t->threshold, row.threshold) << row.initialCapacity;
    EXPECT_EQ(t->count, 0);
    EXPECT_TRUE(t->isEmpty());
    ASSERT_NE(t->buckets, nullptr);
    EXPECT_EQ(t->buckets->Length(), row.capacity);
  }
}

TEST_F(HashtableShellTest, StringAndIntegerKeysSideBySide) {
  java_util_Hashtable* t = NewHashtable();
  Object* vText = Str(u"text value");
  Object* vInt = Int(100);
  EXPECT_EQ(t->put(Str(u"1"), vText), nullptr);
  EXPECT_EQ(t->put(Int(1), vInt), nullptr);
  EXPECT_EQ(t->size(), 2);  // "1" and 1 are different keys

  // Lookups with equal keys that are other objects.
  EXPECT_EQ(t->get(Str(u"1")), vText);
  EXPECT_EQ(t->get(Int(1)), vInt);
  EXPECT_EQ(t->get(Str(u"2")), nullptr);
  EXPECT_EQ(t->get(Int(2)), nullptr);
  EXPECT_TRUE(t->containsKey(Str(u"1")));
  EXPECT_FALSE(t->containsKey(Int(-1)));

  // contains asks about values, by equals.
  EXPECT_TRUE(t->contains(Str(u"text value")));
  EXPECT_TRUE(t->contains(Int(100)));
  EXPECT_FALSE(t->contains(Str(u"1")));

  // A put of an existing key replaces the value and keeps the count.
  Object* replacement = Int(200);
  EXPECT_EQ(t->put(Int(1), replacement), vInt);
  EXPECT_EQ(t->get(Int(1)), replacement);
  EXPECT_EQ(t->size(), 2);

  // remove takes the entry out and answers its value.
  EXPECT_EQ(t->remove(Str(u"1")), vText);
  EXPECT_EQ(t->get(Str(u"1")), nullptr);
  EXPECT_EQ(t->remove(Str(u"1")), nullptr);
  EXPECT_EQ(t->size(), 1);

  t->clear();
  EXPECT_TRUE(t->isEmpty());
  EXPECT_EQ(t->get(Int(1)), nullptr);
  EXPECT_EQ(t->capacity, 16);
}

TEST_F(HashtableShellTest, NullValueIsLoggedAndNotStored) {
  java_util_Hashtable* t = NewHashtable();
  EXPECT_EQ(t->put(Str(u"k"), nullptr), nullptr);
  EXPECT_EQ(log.Take(), Logged({"Hashtable put value=null"}));
  EXPECT_TRUE(t->isEmpty());
}

TEST_F(HashtableShellTest, ManyKeysSurviveGrowthAndCollections) {
  // Keys and values are reachable only through the table's entries.
  java_util_Hashtable* t = NewHashtable(0);
  for (int32_t i = 0; i < 60; ++i) {
    Object* textKey = Str(Key(i));
    Object* number = Int(i);
    t->put(textKey, number);
    Object* numberKey = Int(i);
    Object* text = Str(Key(i));
    t->put(numberKey, text);
    if (i % 20 == 0) Collect();
  }
  Collect();
  EXPECT_EQ(t->size(), 120);
  EXPECT_GT(t->capacity, 120);
  for (int32_t i = 0; i < 60; ++i) {
    Object* v = t->get(Str(Key(i)));
    ASSERT_NE(v, nullptr) << i;
    EXPECT_EQ(static_cast<java_lang_Integer*>(v)->intValue(), i);
    Object* text = t->get(Int(i));
    ASSERT_NE(text, nullptr) << i;
    EXPECT_EQ(Text(static_cast<String*>(text)), Key(i));
  }
}

}  // namespace
}  // namespace util_test
