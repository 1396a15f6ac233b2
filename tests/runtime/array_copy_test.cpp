// System.arraycopy: its checks in order with their messages, nothing copied
// after a failure, overlapping moves and the element size of every class.

#include <gtest/gtest.h>

#include "managed_test_support.h"
#include "runtime/array_copy.h"

namespace managed_test {
namespace {

// Names the destination that a row of the table hands to arraycopy; the source is the same five
// ints throughout. The parameterised test builds the candidates, picks one by this value, makes
// the call, and then compares the log and the contents with the row. Later tests cover what the
// table leaves out: a null source, empty arrays, the element size of the array classes, and
// references.
enum class Operand { kOtherInts, kFloats, kNull, kString, kSameAsSource };

// Rows whose destination is not an IntArray leave dstAfter empty, since there are no ints to
// compare.
struct CopyCase {
  const char* name;
  Operand dst;
  int32_t srcPos;
  int32_t dstPos;
  int32_t length;
  const char* message;               // null when the copy succeeds silently
  std::vector<int32_t> dstAfter;     // of the destination IntArray
};

// The rows below copy these two vectors while they are being initialised. Within one source file
// that happens in order of definition, so both must stay above the table.
const std::vector<int32_t> kSource = {1, 2, 3, 4, 5};
// It shares no value with kSource, so a single element copied by mistake shows.
const std::vector<int32_t> kTarget = {10, 20, 30, 40, 50};

// A row with more than one bad argument fixes the order of the checks. With length INT32_MAX and
// destination position 1 both ranges are too long, and the message names the source because it is
// checked first.
const CopyCase kCopyCases[] = {
    {"NullDestination", Operand::kNull, 0, 0, 1, "NullPointerException", {}},
    {"DifferentClasses", Operand::kFloats, 0, 0, 1, "ArrayStoreException", {}},
    {"NotAnArray", Operand::kString, 0, 0, 1, "ArrayStoreException", {}},
    {"NegativeLength", Operand::kOtherInts, 0, 0, -1, "arraycopy length", kTarget},
    // A length check comes before the classes' positions are looked at.
    {"NegativeLengthBadPositions", Operand::kOtherInts, -5, -5, -1, "arraycopy length", kTarget},
    {"NegativeSourcePosition", Operand::kOtherInts, -1, 0, 1, "src_position", kTarget},
    {"NegativeDestinationPosition", Operand::kOtherInts, 0, -1, 1, "dst_position", kTarget},
    {"SourcePositionAtEnd", Operand::kOtherInts, 5, 0, 1, "src_position", kTarget},
    {"DestinationPositionAtEnd", Operand::kOtherInts, 0, 5, 1, "dst_position", kTarget},
    {"SourceRangePastEnd", Operand::kOtherInts, 3, 0, 3, "src_position", kTarget},
    {"DestinationRangePastEnd", Operand::kOtherInts, 0, 3, 3, "dst_position", kTarget},
    {"BothBadSourceFirst", Operand::kOtherInts, -1, -1, 1, "src_position", kTarget},
    // srcPos + length would wrap to a negative int32.
    {"SumThatWouldWrap", Operand::kOtherInts, 1, 0, INT32_MAX, "src_position", kTarget},
    {"DestinationSumThatWouldWrap", Operand::kOtherInts, 0, 1, INT32_MAX, "src_position", kTarget},
    {"ZeroLengthIgnoresPositions", Operand::kOtherInts, 100, 100, 0, nullptr, kTarget},
    {"Range", Operand::kOtherInts, 1, 2, 3, nullptr, {10, 20, 2, 3, 4}},
    {"Whole", Operand::kOtherInts, 0, 0, 5, nullptr, kSource},
    {"SameArrayUp", Operand::kSameAsSource, 0, 1, 2, nullptr, {1, 1, 2, 4, 5}},
    {"SameArrayDown", Operand::kSameAsSource, 1, 0, 2, nullptr, {2, 3, 3, 4, 5}},
    {"SameArrayLongOverlap", Operand::kSameAsSource, 0, 1, 4, nullptr, {1, 1, 2, 3, 4}},
};

// ManagedTest already brings the GoogleTest base class, so the parameter is added through the
// interface and not through TestWithParam, which would bring that base a second time.
class ArrayCopyTest : public ManagedTest, public ::testing::WithParamInterface<CopyCase> {};

// A copy of the elements, so that EXPECT_EQ can compare and print the whole array.
std::vector<int32_t> Ints(IntArray* a) {
  return std::vector<int32_t>(a->Elements(), a->Elements() + a->ElementCount());
}

TEST_P(ArrayCopyTest, ChecksInOrderThenOneBlockMove) {
  const CopyCase& c = GetParam();
  IntArray* src = NewIntArray(5);
  FillIntArray(src, kSource.data(), 5);
  IntArray* ints = NewIntArray(5);
  // The destination starts with known values, so a refused copy can be told from one that went
  // half way.
  FillIntArray(ints, kTarget.data(), 5);
  FloatArray* floats = NewFloatArray(5);
  String* text = NewString("not an array");
  Object* dst = nullptr;
  switch (c.dst) {
    case Operand::kOtherInts: dst = ints; break;
    case Operand::kFloats: dst = floats; break;
    case Operand::kNull: dst = nullptr; break;
    case Operand::kString: dst = text; break;
    // Source and destination are now one object, which makes the ranges overlap.
    case Operand::kSameAsSource: dst = src; break;
  }
  java_lang_System::arraycopy(src, c.srcPos, dst, c.dstPos, c.length);
  // A null message stands for silence: the log must then be empty.
  EXPECT_EQ(log.Take(), c.message ? Logged({c.message}) : Lines{});
  if (c.dst == Operand::kSameAsSource) {
    // For a shared array dstAfter describes the source. Copying two elements from 0 to 1 must turn
    // 1, 2, 3, 4, 5 into 1, 1, 2, 4, 5; a plain forward loop would read its own output and give 1,
    // 1, 1, 4, 5.
    EXPECT_EQ(Ints(src), c.dstAfter);
  } else {
    // With a separate destination the source must come through unchanged, whether the copy
    // succeeded or not.
    EXPECT_EQ(Ints(src), kSource);
    if (c.dst == Operand::kOtherInts) {
      EXPECT_EQ(Ints(ints), c.dstAfter);
    }
    // The float array was new and zero. A copy that ignored the class difference would have put
    // the bits of the int 1 here.
    EXPECT_EQ(floats->Elements()[0], 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrayCopyTest, ::testing::ValuesIn(kCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ArrayCopyMiscTest = ManagedTest;

TEST_F(ArrayCopyMiscTest, NullSourceAndEmptyArrays) {
  IntArray* ints = NewIntArray(2);
  java_lang_System::arraycopy(nullptr, 0, ints, 0, 1);
  EXPECT_EQ(log.Take(), Logged({"NullPointerException"}));

  IntArray* empty = NewIntArray(0);
  // Position 0 of an empty array is already its end, but a length of zero passes before positions
  // matter.
  java_lang_System::arraycopy(empty, 0, empty, 0, 0);
  EXPECT_EQ(log.Take(), Lines{});
  // The same position with length 1 is refused, and the source is named.
  java_lang_System::arraycopy(empty, 0, ints, 0, 1);
  EXPECT_EQ(log.Take(), Logged({"src_position"}));
}

// Fills every byte of the block with its own index, plus `salt`.
void Pattern(Array* a, uint8_t salt) {
  // Works on the raw block, so one function serves the arrays of each element size.
  auto* bytes = static_cast<uint8_t*>(a->data);
  for (int32_t i = 0; i < a->ElementCount() * a->getElementSize(); ++i) {
    // The largest block here is 6 x 8 = 48 bytes. Salt 0 gives 0 to 47 and salt 100 gives 100 to
    // 147, so source and destination have no byte value in common.
    bytes[i] = static_cast<uint8_t>(i + salt);
  }
}

// A row pairs a maker with the element size the copy has to use.
struct ElementSizeCase {
  const char* name;
  Array* (*make)(int32_t length);
  int32_t elementSize;
};

class ArrayCopySizeTest : public ManagedTest, public ::testing::WithParamInterface<ElementSizeCase> {};

// Copying elements 1..3 to position 2 moves exactly 3 x size bytes; the
// neighbours on both sides stay as they were.
TEST_P(ArrayCopySizeTest, MovesThreeElementsOfTheClassSize) {
  const ElementSizeCase& c = GetParam();
  Array* src = c.make(6);
  Array* dst = c.make(6);
  Pattern(src, 0);
  Pattern(dst, 100);
  const int32_t size = c.elementSize;
  // The expected bytes start as the destination before the call, so the untouched neighbours are
  // compared too.
  std::vector<uint8_t> expected(static_cast<uint8_t*>(dst->data),
                                static_cast<uint8_t*>(dst->data) + 6 * size);
  // With 8-byte elements this places source bytes 8 to 31 at destination bytes 16 to 39.
  std::memcpy(expected.data() + 2 * size, static_cast<uint8_t*>(src->data) + 1 * size, 3 * size);
  java_lang_System::arraycopy(src, 1, dst, 2, 3);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(dst->data),
                                 static_cast<uint8_t*>(dst->data) + 6 * size),
            expected);
  EXPECT_EQ(log.Take(), Lines{});
}

// The lambdas capture nothing, so they convert to the function pointer in the row. The written
// return type is needed because each maker returns its own class and the pointer type asks for
// Array*.
INSTANTIATE_TEST_SUITE_P(
    Classes, ArrayCopySizeTest,
    ::testing::Values(
        ElementSizeCase{"BoolArray", [](int32_t n) -> Array* { return NewBoolArray(n); }, 1},
        ElementSizeCase{"ByteArray", [](int32_t n) -> Array* { return NewByteArray(n); }, 1},
        ElementSizeCase{"CharArray", [](int32_t n) -> Array* { return NewCharArray(n); }, 2},
        ElementSizeCase{"ShortArray", [](int32_t n) -> Array* { return NewShortArray(n); }, 2},
        ElementSizeCase{"IntArray", [](int32_t n) -> Array* { return NewIntArray(n); }, 4},
        ElementSizeCase{"FloatArray", [](int32_t n) -> Array* { return NewFloatArray(n); }, 4},
        ElementSizeCase{"Long64Array", [](int32_t n) -> Array* { return NewLong64Array(n); }, 8},
        ElementSizeCase{"DoubleArray", [](int32_t n) -> Array* { return NewDoubleArray(n); }, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArrayCopyMiscTest, ObjectArraysCopyWholeReferences) {
  ObjectArray* src = NewObjectArray(k_String, 3);
  ObjectArray* dst = NewObjectArray(k_String, 3);
  String* a = NewString("a");
  String* b = NewString("b");
  String* c = NewString("c");
  FillObjectArray(src, {a, b, c});
  java_lang_System::arraycopy(src, 1, dst, 0, 2);
  // These compare addresses: the copy shares the strings and does not duplicate them.
  EXPECT_EQ(dst->Get(0), b);
  EXPECT_EQ(dst->Get(1), c);
  EXPECT_EQ(dst->Get(2), nullptr);
  // An overlapping move by one: a, b, c becomes a, a, b. A forward loop would leave a in the last
  // place too.
  java_lang_System::arraycopy(src, 0, src, 1, 2);
  EXPECT_EQ(src->Get(0), a);
  EXPECT_EQ(src->Get(1), a);
  EXPECT_EQ(src->Get(2), b);
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(ArrayCopyMiscTest, DoublesMoveTwentyFourBytesForThree) {
  DoubleArray* src = NewDoubleArray(3);
  for (int32_t i = 0; i < 3; ++i) src->Set(i, 0.5 + i);
  DoubleArray* dst = NewDoubleArray(5);
  for (int32_t i = 0; i < 5; ++i) dst->Set(i, -1.0);
  // Three elements of 8 bytes fill bytes 8 to 31 of the destination, so elements 0 and 4 on either
  // side must keep -1.
  java_lang_System::arraycopy(src, 0, dst, 1, 3);
  EXPECT_EQ(dst->Get(0), -1.0);
  EXPECT_EQ(dst->Get(1), 0.5);
  EXPECT_EQ(dst->Get(2), 1.5);
  EXPECT_EQ(dst->Get(3), 2.5);
  EXPECT_EQ(dst->Get(4), -1.0);
}

}  // namespace
}  // namespace managed_test
