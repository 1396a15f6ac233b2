// The nine array classes: creation and element blocks, checked element
// access, literals, CharArray::toString, finalize, and how the collector sees
// their elements.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "managed_test_support.h"
#include "runtime/collector_layout.h"
#include "runtime/raw_memory.h"

namespace managed_test {
namespace {

// Describes one array class: its index, its element size and a maker. The parameterised tests run
// the same checks of creation, empty and negative lengths, and finalize on each row. The tests
// after them take single classes for indexing, literals and text. The last one stores strings in
// an ObjectArray and a Long64Array, hides their addresses from the stack and runs the collector to
// see which string survives.
struct ArrayClassCase {
  const char* name;
  int16_t classIndex;
  int32_t elementSize;
  Array* (*make)(int32_t length);
};

// ObjectArray elements are references, 8 bytes each. The makers spell out their return type
// because each New function returns its own class, while the row's function pointer returns
// Array*.
const ArrayClassCase kArrayClasses[] = {
    {"ObjectArray", k_ObjectArray, 8, [](int32_t n) -> Array* { return NewObjectArray(k_String, n); }},
    {"BoolArray", k_BoolArray, 1, [](int32_t n) -> Array* { return NewBoolArray(n); }},
    {"ByteArray", k_ByteArray, 1, [](int32_t n) -> Array* { return NewByteArray(n); }},
    {"CharArray", k_CharArray, 2, [](int32_t n) -> Array* { return NewCharArray(n); }},
    {"ShortArray", k_ShortArray, 2, [](int32_t n) -> Array* { return NewShortArray(n); }},
    {"IntArray", k_IntArray, 4, [](int32_t n) -> Array* { return NewIntArray(n); }},
    {"Long64Array", k_Long64Array, 8, [](int32_t n) -> Array* { return NewLong64Array(n); }},
    {"FloatArray", k_FloatArray, 4, [](int32_t n) -> Array* { return NewFloatArray(n); }},
    {"DoubleArray", k_DoubleArray, 8, [](int32_t n) -> Array* { return NewDoubleArray(n); }},
};

class ArrayClassTest : public ManagedTest, public ::testing::WithParamInterface<ArrayClassCase> {};

TEST_P(ArrayClassTest, NewArrayHasAZeroedOwnedBlockOfLengthTimesElementSize) {
  const ArrayClassCase& c = GetParam();
  // Leave dirt where the block may land.
  void* dirt = cvl_malloc(64);
  ASSERT_NE(dirt, nullptr);
  // Freed memory with this pattern may be handed out again for the new array. Its 64 bytes cover
  // the largest block asked for here, 5 x 8 = 40, so the zero check further down means something.
  std::memset(dirt, 0xAB, 64);
  cvl_free(dirt);

  Array* a = c.make(5);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_classIndex, c.classIndex);
  EXPECT_EQ(a->m_collectable, 1);
  EXPECT_EQ(a->m_marked, 1);
  EXPECT_EQ(a->getElementSize(), c.elementSize);
  EXPECT_EQ(a->Length(), 5);
  EXPECT_EQ(a->ElementCount(), 5);
  ASSERT_NE(a->data, nullptr);
  EXPECT_TRUE(BufferHeap().Contains(a->data));
  // The heap may give a larger fragment than was asked for, so this is a lower bound.
  EXPECT_GE(BufferHeap().GetFragmentSize(a->data), 5 * c.elementSize);
  // The block's owner is the address of the array's own data field, not the array object.
  EXPECT_EQ(BufferHeap().GetOwner(a->data), &a->data);
  auto* bytes = static_cast<const uint8_t*>(a->data);
  EXPECT_TRUE(std::all_of(bytes, bytes + 5 * c.elementSize, [](uint8_t b) { return b == 0; }));
  // AsArray must recognise each of the classes and answer the same object.
  EXPECT_EQ(AsArray(a), a);
}

TEST_P(ArrayClassTest, EmptyAndNegativeLengthsHaveNoBlock) {
  const ArrayClassCase& c = GetParam();
  Array* empty = c.make(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Length(), 0);
  // Length zero is legal: the object exists, has no block, and logs nothing.
  EXPECT_EQ(empty->data, nullptr);
  EXPECT_EQ(log.Take(), Lines{});

  Array* negative = c.make(-3);
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(log.Take(), Logged({"length of array should be >= 0"}));
  // Length keeps the number that was asked for, while ElementCount turns a negative one into 0.
  // Code that walks elements has to use the count.
  EXPECT_EQ(negative->Length(), -3);
  EXPECT_EQ(negative->ElementCount(), 0);
  EXPECT_EQ(negative->data, nullptr);
}

TEST_P(ArrayClassTest, FinalizeGivesTheBlockBack) {
  const ArrayClassCase& c = GetParam();
  int32_t usedBefore = BufferHeap().GetHeapUsed();
  Array* a = c.make(100);
  ASSERT_NE(a, nullptr);
  EXPECT_GT(BufferHeap().GetHeapUsed(), usedBefore);
  a->finalize();
  EXPECT_EQ(a->data, nullptr);
  // Use is back to the exact figure from before, so the whole block was returned.
  EXPECT_EQ(BufferHeap().GetHeapUsed(), usedBefore);
  a->finalize();  // twice is harmless
  EXPECT_EQ(log.Take(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Classes, ArrayClassTest, ::testing::ValuesIn(kArrayClasses),
                         [](const auto& info) { return std::string(info.param.name); });

using ArrayTest = ManagedTest;

// The collector walks ObjectArrays through the array record.
TEST_F(ArrayTest, CollectorSeesTheElementsThatExist) {
  ObjectArray* a = NewObjectArray(k_Object, 3);
  ObjectArray* negative = NewObjectArray(k_Object, -1);
  // Drops the message about the negative length, which is not the subject here.
  log.Take();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(collector::WalkableLength(a), 3);
  EXPECT_EQ(collector::ArrayElements(a), a->Elements());
  // The collector must see 0 elements and not -1, as there is no block to walk.
  EXPECT_EQ(collector::WalkableLength(negative), 0);
}

TEST_F(ArrayTest, ABlockThatCannotBeHadLeavesAnEmptyArray) {
  // The block would need 2147483647 x 4 bytes, nearly 8 GiB, a number that does not fit in 32
  // bits.
  IntArray* a = NewIntArray(INT32_MAX);
  ASSERT_NE(a, nullptr);
  Lines lines = log.Take();
  ASSERT_GE(lines.size(), 3u);
  // Other lines may come before these, so just the last three are compared.
  EXPECT_EQ(Lines(lines.end() - 3, lines.end()),
            (Lines{"cvl_malloc returned null", "allocBuffer=null", "stacktrace:"}));
  EXPECT_EQ(a->data, nullptr);
  // Unlike a negative length, a failed allocation sets the length to 0, so later accesses fail the
  // ordinary index check.
  EXPECT_EQ(a->Length(), 0);
  EXPECT_EQ(a->Get(0), 0);
  EXPECT_EQ(log.Take(), Logged({"array index out of range: 0 (length 0)"}));
}

struct IndexCase {
  int32_t index;
  bool inRange;
};

TEST_F(ArrayTest, ElementAccessOutsideTheArrayIsLoggedReadsZeroAndDropsWrites) {
  // Both ends of the valid range, the first index past each end, and the int32 extremes.
  const IndexCase cases[] = {{0, true}, {2, true}, {3, false}, {-1, false}, {INT32_MAX, false},
                             {INT32_MIN, false}};
  IntArray* a = NewIntArray(3);
  ASSERT_NE(a, nullptr);
  FillIntArray(a, {7, 8, 9});
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.index);
    a->Set(c.index, 42);
    int32_t read = a->Get(c.index);
    if (c.inRange) {
      EXPECT_EQ(read, 42);
      EXPECT_EQ(log.Take(), Lines{});
    } else {
      EXPECT_EQ(read, 0);
      char message[80];
      std::snprintf(message, sizeof message, "array index out of range: %d (length 3)", c.index);
      // Two equal lines: the dropped write logs one and the read logs the other.
      EXPECT_EQ(log.Take(), Logged({message, message}));
    }
  }
  EXPECT_EQ(a->Elements()[1], 8);  // only 0 and 2 were written
}

TEST_F(ArrayTest, ObjectArrayReadsOutsideGiveNullAndArraysWithoutBlocksRefuseEveryIndex) {
  ObjectArray* objects = NewObjectArray(k_String, 1);
  String* s = NewString("x");
  objects->Set(0, s);
  EXPECT_EQ(objects->Get(0), s);
  EXPECT_EQ(objects->Get(1), nullptr);
  EXPECT_EQ(log.Take(), Logged({"array index out of range: 1 (length 1)"}));

  DoubleArray* negative = NewDoubleArray(-2);
  log.Take();
  // An array without a block refuses even index 0. The message shows the stored length, -2.
  negative->Set(0, 1.0);
  EXPECT_EQ(negative->Get(0), 0.0);
  EXPECT_EQ(log.Take(), Logged({"array index out of range: 0 (length -2)",
                                "array index out of range: 0 (length -2)"}));
}

TEST_F(ArrayTest, LiteralsFillFromTheFirstElement) {
  IntArray* ints = NewIntArray(5);
  FillIntArray(ints, {1, -2, INT32_MIN});
  // Three values for five places: the rest keep the zeros from creation.
  EXPECT_EQ(std::vector<int32_t>(ints->Elements(), ints->Elements() + 5),
            (std::vector<int32_t>{1, -2, INT32_MIN, 0, 0}));

  ByteArray* bytes = NewByteArray(3);
  FillByteArray(bytes, {-128, 0, 127});
  // Compared as unsigned bytes, so -128 appears as 0x80.
  EXPECT_EQ(Contents(bytes), (std::vector<uint8_t>{0x80, 0x00, 0x7F}));

  CharArray* chars = NewCharArray(2);
  FillCharArray(chars, {u'h', 0xFFFF});
  EXPECT_EQ(Text(chars), (std::u16string{u'h', 0xFFFF}));

  ShortArray* shorts = NewShortArray(2);
  static const int16_t kShorts[] = {-32768, 32767};
  // The form with a pointer and a count, for values held in a static table.
  FillShortArray(shorts, kShorts, 2);
  EXPECT_EQ(shorts->Get(0), -32768);
  EXPECT_EQ(shorts->Get(1), 32767);

  ObjectArray* objects = NewObjectArray(k_String, 3);
  String* a = NewString("a");
  String* b = NewString("b");
  // A null in a literal is a valid element and is stored as it is.
  FillObjectArray(objects, {a, nullptr, b});
  EXPECT_EQ(objects->Get(0), a);
  EXPECT_EQ(objects->Get(1), nullptr);
  EXPECT_EQ(objects->Get(2), b);
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(ArrayTest, LiteralsLongerThanTheArrayStoreWhatFits) {
  IntArray* ints = NewIntArray(2);
  // The message gives both numbers, 4 values for length 2, and the first two are still stored.
  FillIntArray(ints, {1, 2, 3, 4});
  EXPECT_EQ(log.Take(), Logged({"array literal of 4 values for length 2"}));
  EXPECT_EQ(ints->Get(0), 1);
  EXPECT_EQ(ints->Get(1), 2);

  ByteArray* none = NewByteArray(0);
  FillByteArray(none, {1});
  EXPECT_EQ(log.Take(), Logged({"array literal of 1 values for length 0"}));

  // A null array is logged and nothing is written.
  FillCharArray(nullptr, {u'x'});
  EXPECT_EQ(log.Take(), Logged({"array literal for a null array"}));
}

// The units stored in the array, and the text that toString should make of them.
struct CharArrayTextCase {
  std::u16string units;
  std::u16string text;
};

TEST_F(ArrayTest, CharArrayToStringStopsAtTheFirstZeroUnitOrTheEnd) {
  const CharArrayTextCase cases[] = {
      {std::u16string{u'a', 0, u'b'}, u"a"},
      {u"whole array", u"whole array"},
      {std::u16string{0, u'x'}, u""},
      {u"", u""},
      {u"more than fourteen units long", u"more than fourteen units long"},
  };
  for (const CharArrayTextCase& c : cases) {
    SCOPED_TRACE(Narrow(c.units));
    // The array is exactly as long as the units, so text without a zero unit has no terminator and
    // must stop at the array's end.
    CharArray* a = NewCharArray(static_cast<int32_t>(c.units.size()));
    FillCharArray(a, c.units.data(), static_cast<int32_t>(c.units.size()));
    Object* o = a;
    // The call goes through an Object pointer, so it reaches the CharArray version just when that
    // really overrides Object's.
    String* s = static_cast<String*>(o->toString());  // through the method table
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_classIndex, k_String);
    EXPECT_EQ(Text(s), c.text);
  }
}

TEST_F(ArrayTest, OtherArraysHaveObjectsToString) {
  IntArray* a = NewIntArray(1);
  char expected[64];
  // The expected text is built from the same object, since it differs from one object to the next.
  FormatObjectId(expected, sizeof expected, a);
  String* s = a->toString();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->equalsCString(expected));
  EXPECT_EQ(s->length(), static_cast<int32_t>(std::strlen(expected)));
}

// ---- the collector ------------------------------------------------------------

// Pointers the test must not hold where the stack scan could see them.
constexpr uintptr_t kHide = 0x5A5A5A5A5A5A5A5Aull;

// The string's plain address stays in this function's frame. Keeping the function out of line
// stops it from spreading into the caller's frame, and the caller gets the hidden form.
__attribute__((noinline, noipa)) uintptr_t StoreNewString(ObjectArray* a, int32_t index) {
  String* s = NewString("kept only by the array");
  a->Set(index, s);
  return reinterpret_cast<uintptr_t>(s) ^ kHide;
}

__attribute__((noinline, noipa)) uintptr_t StoreAddressOfNewString(Long64Array* a) {
  String* s = NewString("kept by nothing");
  // Stores the string's real address as a number. The collector must not take it for a reference,
  // because this array's elements are not objects.
  a->Set(0, static_cast<int64_t>(reinterpret_cast<uintptr_t>(s)));
  return reinterpret_cast<uintptr_t>(s) ^ kHide;
}

__attribute__((noinline, noipa)) void ScrubStack() {
  // Overwrites 4096 words of 8 bytes, 32 KiB of stack, where finished calls may have left
  // addresses of the strings.
  volatile uintptr_t area[4096];
  for (auto& word : area) word = 0;
  // Tells the compiler that the area is read, so the zeroing is not dropped as useless.
  asm volatile("" : : "r"(area) : "memory");
}

__attribute__((noinline, noipa)) bool IsListed(ObjectManager& manager, uintptr_t hidden) {
  // The plain address comes back inside this frame alone and never in the test's own.
  return manager.IsListed(reinterpret_cast<void*>(hidden ^ kHide));
}

__attribute__((noinline, noipa)) bool ElementReads(ObjectArray* a, int32_t index, const char* text) {
  // The element is read here and not in the test body, for the same reason.
  auto* s = static_cast<String*>(a->Get(index));
  return s && s->equalsCString(text) && s->length() == static_cast<int32_t>(std::strlen(text));
}

TEST_F(ArrayTest, TheCollectorFollowsObjectArrayElementsOnly) {
  // The test goes on using both arrays after the first collection, so they are still held; the
  // strings have no holder but the arrays.
  ObjectArray* holder = NewObjectArray(k_String, 2);
  Long64Array* numbers = NewLong64Array(1);
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(numbers, nullptr);
  volatile uintptr_t kept = StoreNewString(holder, 1);
  volatile uintptr_t dropped = StoreAddressOfNewString(numbers);
  // Must come after the strings are made and before the collection, or a leftover address could
  // keep the second string alive.
  ScrubStack();
  rt->manager.gc(0);
  EXPECT_TRUE(IsListed(rt->manager, kept));
  EXPECT_FALSE(IsListed(rt->manager, dropped));
  // Being listed is not enough: the surviving string must still have its text and length.
  EXPECT_TRUE(ElementReads(holder, 1, "kept only by the array"));

  // Removes the last reference to the string, so the next collection should take it.
  holder->Set(1, nullptr);
  // Needed again, because the reads just above have put the string's address back on the stack.
  ScrubStack();
  rt->manager.gc(0);
  EXPECT_FALSE(IsListed(rt->manager, kept));
  EXPECT_TRUE(rt->manager.IsListed(holder));
  EXPECT_EQ(log.Take(), Lines{});
}

}  // namespace
}  // namespace managed_test
