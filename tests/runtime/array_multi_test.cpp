// Multi-dimensional creation: the outer ObjectArray, the leaf classes the
// descriptor names, empty levels, negative sizes and bad descriptors.

#include <gtest/gtest.h>

#include "managed_test_support.h"
#include "runtime/array_multi.h"

namespace managed_test {
namespace {

using MultiArrayTest = ManagedTest;

// Gives a sub-array as a plain Array, enough to read its class and length whatever its element
// type. The tests hand NewMultiArray a descriptor, a number of dimensions and that many sizes,
// then walk down from the outer ObjectArray and check the class and length at each level. Where a
// level is known to hold further arrays, they cast to ObjectArray instead and go one step deeper.
Array* Element(ObjectArray* a, int32_t index) { return AsArray(a->Get(index)); }

TEST_F(MultiArrayTest, TwoDimensionsOfInts) {
  // Sizes run from the outermost level inwards: two rows of three ints.
  const int32_t sizes[] = {2, 3};
  ObjectArray* outer = NewMultiArray("[[I", 2, sizes);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->m_classIndex, k_ObjectArray);
  ASSERT_EQ(outer->Length(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    Array* row = Element(outer, i);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_classIndex, k_IntArray);
    EXPECT_EQ(row->Length(), 3);
  }
  // The rows must be separate objects and not one row stored twice.
  EXPECT_NE(Element(outer, 0), Element(outer, 1));
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(MultiArrayTest, EmptyLevelsGetNoSubArrays) {
  // A zero in the last place still makes the two rows, each an IntArray of length 0.
  const int32_t twoByZero[] = {2, 0};
  ObjectArray* rows = NewMultiArray("[[I", 2, twoByZero);
  ASSERT_EQ(rows->Length(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    ASSERT_NE(Element(rows, i), nullptr);
    EXPECT_EQ(Element(rows, i)->m_classIndex, k_IntArray);
    EXPECT_EQ(Element(rows, i)->Length(), 0);
  }
  // A zero in the first place ends the work there: the outer array has no slot for a row, and the
  // 5 goes unused.
  const int32_t zeroByFive[] = {0, 5};
  ObjectArray* none = NewMultiArray("[[I", 2, zeroByFive);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Length(), 0);
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(MultiArrayTest, ThreeDimensionsOfBytes) {
  const int32_t sizes[] = {2, 3, 4};
  ObjectArray* cube = NewMultiArray("[[[B", 3, sizes);
  ASSERT_EQ(cube->Length(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    auto* plane = static_cast<ObjectArray*>(cube->Get(i));
    ASSERT_NE(plane, nullptr);
    // Just the last level takes the class of the descriptor's element; the levels above it are
    // ObjectArrays.
    EXPECT_EQ(plane->m_classIndex, k_ObjectArray);
    ASSERT_EQ(plane->Length(), 3);
    for (int32_t j = 0; j < 3; ++j) {
      Array* row = Element(plane, j);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->m_classIndex, k_ByteArray);
      EXPECT_EQ(row->Length(), 4);
    }
  }
}

// Fewer dimensions than the descriptor has: the leaves are arrays of arrays,
// made as ObjectArrays of nulls.
TEST_F(MultiArrayTest, PartialDimensionsLeaveObjectArraysOfNulls) {
  // Two sizes use up two of the three brackets. What remains is an array type, so the leaf is an
  // ObjectArray with three empty slots, and no ByteArray is made.
  const int32_t sizes[] = {2, 3};
  ObjectArray* outer = NewMultiArray("[[[B", 2, sizes);
  ASSERT_EQ(outer->Length(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    auto* leaf = static_cast<ObjectArray*>(outer->Get(i));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->m_classIndex, k_ObjectArray);
    ASSERT_EQ(leaf->Length(), 3);
    for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(leaf->Get(j), nullptr);
  }
}

struct LeafCase {
  const char* descriptor;
  int16_t leafClass;
};

TEST_F(MultiArrayTest, TheElementCharacterPicksTheLeafClass) {
  // The character after the brackets used by the sizes picks the class, with J for long and Z for
  // boolean as in JVM descriptors. A class name gives an ObjectArray, and so does a descriptor
  // that ends right after its brackets.
  const LeafCase cases[] = {
      {"[[B", k_ByteArray},   {"[[C", k_CharArray},  {"[[D", k_DoubleArray},
      {"[[F", k_FloatArray},  {"[[I", k_IntArray},   {"[[J", k_Long64Array},
      {"[[S", k_ShortArray},  {"[[Z", k_BoolArray},  {"[[Ljava/lang/String;", k_ObjectArray},
      {"[[", k_ObjectArray},
  };
  // One row is enough to see the leaf class.
  const int32_t sizes[] = {1, 2};
  for (const LeafCase& c : cases) {
    SCOPED_TRACE(c.descriptor);
    ObjectArray* outer = NewMultiArray(c.descriptor, 2, sizes);
    ASSERT_NE(outer, nullptr);
    Array* leaf = Element(outer, 0);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->m_classIndex, c.leafClass);
    EXPECT_EQ(leaf->Length(), 2);
  }
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(MultiArrayTest, NegativeSizesAreLoggedWhereArraysAreMade) {
  const int32_t innerNegative[] = {2, -1};
  ObjectArray* outer = NewMultiArray("[[I", 2, innerNegative);
  // The message comes once for each inner array, so two rows give two lines.
  EXPECT_EQ(log.Take(), Logged({"length of array should be >= 0", "length of array should be >= 0"}));
  ASSERT_EQ(outer->Length(), 2);
  // The row exists and keeps the negative length it was asked for.
  EXPECT_EQ(Element(outer, 1)->Length(), -1);

  const int32_t outerNegative[] = {-1, 3};
  ObjectArray* none = NewMultiArray("[[I", 2, outerNegative);
  // A negative outer size is logged once. There are no slots to fill, so no row is made and the
  // message does not repeat.
  EXPECT_EQ(log.Take(), Logged({"length of array should be >= 0"}));
  EXPECT_EQ(none->ElementCount(), 0);
}

TEST_F(MultiArrayTest, DescriptorsWithoutTheDimensionsAreRefused) {
  // Holds three sizes so that the array is long enough for each count passed below.
  const int32_t sizes[] = {1, 1, 1};
  EXPECT_EQ(NewMultiArray("[I", 2, sizes), nullptr);
  EXPECT_EQ(log.Take(), Logged({"multianewarray: bad descriptor [I for 2 dimensions"}));
  EXPECT_EQ(NewMultiArray("I", 2, sizes), nullptr);
  EXPECT_EQ(log.Take(), Logged({"multianewarray: bad descriptor I for 2 dimensions"}));
  // Two brackets with one dimension are refused as well, although fewer dimensions than brackets
  // can be fine: three brackets with two dimensions work above.
  EXPECT_EQ(NewMultiArray("[[I", 1, sizes), nullptr);
  EXPECT_EQ(log.Take(), Logged({"multianewarray: bad descriptor [[I for 1 dimensions"}));
  // A null descriptor is reported like a bad one and appears in the message as (null).
  EXPECT_EQ(NewMultiArray(nullptr, 2, sizes), nullptr);
  EXPECT_EQ(log.Take(), Logged({"multianewarray: bad descriptor (null) for 2 dimensions"}));
}

// Every inner array is made while the outer one is held only by the native
// frame; a collection before each allocation must not lose any level.
TEST_F(MultiArrayTest, EveryLevelSurvivesTheAllocationsOfTheNext) {
  // This makes 1 outer array, 4 planes and 16 rows, so many allocations follow the first.
  const int32_t sizes[] = {4, 4, 8};
  ObjectArray* cube = NewMultiArray("[[[I", 3, sizes);
  // A full collection once the structure is complete: planes and rows can be reached just through
  // the outer array.
  rt->manager.gc(0);
  for (int32_t i = 0; i < 4; ++i) {
    auto* plane = static_cast<ObjectArray*>(cube->Get(i));
    ASSERT_TRUE(rt->manager.IsListed(plane));
    for (int32_t j = 0; j < 4; ++j) {
      Array* row = Element(plane, j);
      // Asserted before the class and length are read, so a lost row stops the test instead of
      // being read after it was freed.
      ASSERT_TRUE(rt->manager.IsListed(row));
      EXPECT_EQ(row->m_classIndex, k_IntArray);
      EXPECT_EQ(row->Length(), 8);
    }
  }
  EXPECT_EQ(log.Take(), Lines{});
}

}  // namespace
}  // namespace managed_test
