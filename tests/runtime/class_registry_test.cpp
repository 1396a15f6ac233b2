/*
 * Checks that class indexes, names and superclass links agree with one another and with lists
 * written out by hand. One group of tests compares the lookups by index with the packed name list
 * and with the enum constants that the registry macro yields. The other group follows superclass
 * links upwards and compares them with two separate lists, one by index and one by name. The tests
 * share no mutable state, so they can run in any order, but a changed registry row usually means
 * changing the hand-written lists as well.
 */
#include "runtime/class_registry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace {

TEST(ClassRegistry, NamesAreUniqueIdentifiersWithObjectFirst) {
  std::set<std::string> names;
  for (int32_t i = 0; i < kClassCount; ++i) {
    const char* name = GetClassName(i);
    // A fatal check, because strlen on a null name would crash before anything useful was
    // reported.
    ASSERT_NE(name, nullptr) << i;
    ASSERT_GT(std::strlen(name), 0u) << i;
    for (const char* c = name; *c; ++c) {
      // The cast matters: isalnum has undefined behaviour for a negative char.
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(*c)) || *c == '_') << name;
    }
    names.insert(name);
  }
  // The set drops repeats, so two classes with one name leave it smaller than kClassCount.
  EXPECT_EQ(names.size(), static_cast<size_t>(kClassCount));
  EXPECT_STREQ(GetClassName(0), "Object");
  EXPECT_EQ(GetSuperclassIndex(0), kNoSuperclass);
}

TEST(ClassRegistry, NameListIsNulSeparatedInIndexOrder) {
  const char* name = kClassNameList;
  for (int32_t i = 0; i < kClassCount; ++i) {
    EXPECT_STREQ(name, GetClassName(i)) << i;
    // Steps over the name and its terminating NUL to the next entry. A missing or extra entry
    // shifts every comparison after it.
    name += std::strlen(name) + 1;
  }
}

TEST(ClassRegistry, EnumNamesAreTheRegistryNames) {
// Turns each registry row into two checks: the pasted constant has the row's index, and the lookup
// gives the row's spelling. The third column is not used here.
#define CHECK_ROW(index, name, super)               \
  EXPECT_EQ(static_cast<int32_t>(k_##name), index); \
  EXPECT_STREQ(GetClassName(index), #name);
  CVL_CLASS_REGISTRY(CHECK_ROW)
#undef CHECK_ROW
  static_assert(k_java_lang_Runnable == 42);
  // These fixed numbers are checked at compile time. A row inserted or removed ahead of one of
  // them stops the build instead of quietly renumbering classes.
  static_assert(k_IntArray == 9);
  static_assert(k_java_util_Hashtable_Entry == 53 && k_java_util_Hashtable == 54);
  static_assert(k_cGame == 100 && k_IMenus == 111 && k_SoundSimple == 112);
}

TEST(ClassRegistry, OutOfRangeIndexesHaveNoNameAndNoSuperclass) {
  // 113 is the first index past k_SoundSimple at 112, and -1 the last one before Object, so both
  // edges of the range are tried.
  for (int32_t index : {-1, 113, 0xFEEE, -274}) {
    EXPECT_EQ(GetClassName(index), nullptr) << index;
    EXPECT_EQ(GetSuperclassIndex(index), kNoSuperclass) << index;
  }
}

TEST(ClassRegistry, EveryChainReachesObjectWithinSevenSteps) {
  for (int32_t i = 1; i < kClassCount; ++i) {
    int32_t at = i;
    int32_t steps = 0;
    // The step bound ends the walk if the links form a cycle that misses Object; at is then not 0
    // and the check below reports it. Class 27, for instance, goes to 36, 44, 32, 48 and 0, which
    // is five steps.
    while (at != 0 && steps <= kClassCount) {
      at = GetSuperclassIndex(at);
      ASSERT_NE(at, kNoSuperclass) << "chain of " << GetClassName(i) << " skips Object";
      ++steps;
    }
    EXPECT_EQ(at, 0) << "cycle on the chain of " << GetClassName(i);
    EXPECT_LE(steps, 7) << GetClassName(i);
  }
}

// The classes whose superclass is not Object, as an independent list; every
// class not on it extends Object directly.
TEST(ClassRegistry, SuperclassesMatchTheCheckList) {
  struct Link {
    int32_t sub, super;
  };
  const Link kLinks[] = {
      {15, 21}, {16, 23}, {17, 23}, {18, 21}, {19, 23}, {20, 22}, {22, 32}, {24, 23},
      {25, 22}, {26, 44}, {27, 36}, {30, 32}, {31, 48}, {32, 48}, {34, 44}, {35, 44},
      {36, 44}, {38, 32}, {41, 44}, {44, 32}, {50, 49}, {52, 44}, {56, 59}, {58, 57},
      {61, 22}, {68, 21}, {70, 74}, {78, 70}, {83, 32}, {88, 95}, {95, 32}, {96, 95},
      {97, 95}, {98, 95}, {100, 102}, {102, 70}, {106, 87},
  };
  int32_t expected[kClassCount];
  // Entry 0 stays unset, which is harmless because the comparison also starts at 1. The defaults
  // must be written before the links, which overwrite them.
  for (int32_t i = 1; i < kClassCount; ++i) expected[i] = 0;
  for (const Link& link : kLinks) expected[link.sub] = link.super;
  for (int32_t i = 1; i < kClassCount; ++i) {
    EXPECT_EQ(GetSuperclassIndex(i), expected[i]) << GetClassName(i);
  }
}

// The exception classes by name with their superclasses by name, as the
// library's exception family lists them; exactly these reach Throwable.
TEST(ClassRegistry, ThrowableFamilyMatchesTheExceptionTable) {
  struct Row {
    const char* name;
    int32_t index;
    const char* super;
  };
  const Row kFamily[] = {
      {"java_lang_Throwable", 48, "Object"},
      {"java_lang_Exception", 32, "java_lang_Throwable"},
      {"javax_microedition_rms_RecordStoreException", 95, "java_lang_Exception"},
      {"javax_microedition_rms_RecordStoreNotOpenException", 98,
       "javax_microedition_rms_RecordStoreException"},
      {"javax_microedition_rms_RecordStoreNotFoundException", 97,
       "javax_microedition_rms_RecordStoreException"},
      {"javax_microedition_rms_RecordStoreFullException", 96,
       "javax_microedition_rms_RecordStoreException"},
      {"javax_microedition_rms_InvalidRecordIDException", 88,
       "javax_microedition_rms_RecordStoreException"},
      {"javax_microedition_media_MediaException", 83, "java_lang_Exception"},
      {"java_lang_RuntimeException", 44, "java_lang_Exception"},
      {"java_util_EmptyStackException", 52, "java_lang_RuntimeException"},
      {"java_lang_NullPointerException", 41, "java_lang_RuntimeException"},
      {"java_lang_IndexOutOfBoundsException", 36, "java_lang_RuntimeException"},
      {"java_lang_ArrayIndexOutOfBoundsException", 27, "java_lang_IndexOutOfBoundsException"},
      {"java_lang_IllegalStateException", 35, "java_lang_RuntimeException"},
      {"java_lang_IllegalArgumentException", 34, "java_lang_RuntimeException"},
      {"java_lang_ArithmeticException", 26, "java_lang_RuntimeException"},
      {"java_lang_InterruptedException", 38, "java_lang_Exception"},
      {"java_lang_ClassNotFoundException", 30, "java_lang_Exception"},
      {"java_io_IOException", 22, "java_lang_Exception"},
      {"javax_microedition_io_ConnectionNotFoundException", 61, "java_io_IOException"},
      {"java_io_UTFDataFormatException", 25, "java_io_IOException"},
      {"java_io_EOFException", 20, "java_io_IOException"},
      {"java_lang_Error", 31, "java_lang_Throwable"},
  };
  std::set<int32_t> family;
  for (const Row& row : kFamily) {
    EXPECT_STREQ(GetClassName(row.index), row.name);
    EXPECT_STREQ(GetClassName(GetSuperclassIndex(row.index)), row.super) << row.name;
    family.insert(row.index);
  }
  for (int32_t i = 0; i < kClassCount; ++i) {
    bool reachesThrowable = false;
    // The walk starts at the class itself, so Throwable counts as family. It ends when Object
    // yields kNoSuperclass and so relies on chains without cycles.
    for (int32_t at = i; at != kNoSuperclass; at = GetSuperclassIndex(at)) {
      if (at == k_java_lang_Throwable) reachesThrowable = true;
    }
    EXPECT_EQ(reachesThrowable, family.count(i) == 1) << GetClassName(i);
  }
}

}  // namespace
