// StringBuffer: construction, the growth rule at capacity, appends of every
// type with their number formats, the insert core, setLength, delete,
// reverse, getChars, and the unit checks.

#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <limits>

#include "managed_test_support.h"

namespace managed_test {
namespace {

using StringBufferTest = ManagedTest;

// Creation and initialisation are separate steps, as New runs no _init_ method. A capacity of 0 or
// less leaves the buffer without a block and logs "setLength", so tests that ask for one must take
// that line from the log.
StringBuffer* NewBuffer(int32_t capacity) {
  StringBuffer* sb = New<StringBuffer>();
  if (sb) sb->_init_int(capacity);
  return sb;
}

// Text that does not fit with its closing 0 makes the buffer grow, so m_capacity can end up above
// the capacity asked for.
StringBuffer* NewBuffer(int32_t capacity, const char* text) {
  StringBuffer* sb = NewBuffer(capacity);
  if (sb) sb->insertCString(0, text);
  return sb;
}

TEST_F(StringBufferTest, AppendsOfAStringAndAnInt) {
  StringBuffer* sb = NewBuffer(16);
  ASSERT_NE(sb, nullptr);
  EXPECT_EQ(sb->m_classIndex, k_StringBuffer);
  // The buffer heap records the address of the m_value field as the block's owner, and this must
  // hold again after each growth, when the field points at a new block.
  EXPECT_EQ(BufferHeap().GetOwner(sb->m_value), &sb->m_value);
  String* abc = NewString("abc");
  // Appends return the buffer itself, which is what lets calls be chained.
  EXPECT_EQ(sb->append_String(abc)->append_int(12), sb);
  String* s = sb->toString();
  EXPECT_EQ(Text(s), u"abc12");
  EXPECT_EQ(sb->currentLength, 5);
  EXPECT_EQ(sb->length(), 5);
  EXPECT_EQ(sb->m_capacity, 16);
  // A 0 unit follows the text without being counted in currentLength, so capacity 16 holds at most
  // 15 units.
  EXPECT_EQ(sb->m_value[5], 0);
  // The String is a copy: later edits do not reach it.
  sb->setCharAt(0, u'X');
  EXPECT_EQ(Text(s), u"abc12");
  EXPECT_EQ(log.Take(), Lines{});
}

// Both capacities count units including the closing 0, while initialUnits and appended count text
// only.
struct GrowthCase {
  int32_t capacity;
  int32_t initialUnits;
  int32_t appended;
  int32_t capacityAfter;
};

class GrowthTest : public ManagedTest, public ::testing::WithParamInterface<GrowthCase> {};

// The new capacity is max(needed, 2 x capacity), needed counting the 0 unit.
TEST_P(GrowthTest, CapacityAfterAppending) {
  const GrowthCase& c = GetParam();
  StringBuffer* sb = NewBuffer(c.capacity);
  log.Take();  // capacity 0 logs "setLength"
  std::u16string expected(static_cast<size_t>(c.initialUnits), u'i');
  for (int32_t i = 0; i < c.initialUnits; ++i) sb->append_char(u'i');
  std::u16string more;
  for (int32_t i = 0; i < c.appended; ++i) more += static_cast<char16_t>(u'a' + i % 26);
  // All units go in with one call, so the buffer grows at most once here. Appending 40 units one
  // at a time from capacity 16 would double to 32 and then 64, not reach the 41 expected for a
  // single step.
  sb->insert(sb->currentLength, more.data(), c.appended);
  expected += more;
  EXPECT_EQ(sb->m_capacity, c.capacityAfter);
  EXPECT_EQ(Text(sb), expected);
  EXPECT_EQ(sb->m_value[sb->currentLength], 0);
  EXPECT_EQ(BufferHeap().GetOwner(sb->m_value), &sb->m_value);
  EXPECT_EQ(log.Take(), Lines{});
}

// Traced for 16, 10, 10: needed is 10 + 10 + 1 = 21, twice the capacity is 32, so 32 wins. In the
// last row needed is 1 and twice 0 is 0, so inserting nothing still obtains a block for the
// closing 0.
INSTANTIATE_TEST_SUITE_P(Cases, GrowthTest,
                         ::testing::Values(GrowthCase{16, 0, 20, 32},   // 2 x 16 > 21 needed
                                           GrowthCase{16, 0, 15, 16},   // exactly fits with the 0
                                           GrowthCase{16, 0, 16, 32},
                                           GrowthCase{16, 0, 40, 41},   // needed > 2 x 16
                                           GrowthCase{16, 10, 10, 32},
                                           GrowthCase{1, 0, 1, 2},
                                           GrowthCase{0, 0, 3, 4},      // no block yet
                                           GrowthCase{0, 0, 0, 1}));

TEST_F(StringBufferTest, GrowthGivesTheOldBlockBack) {
  StringBuffer* sb = NewBuffer(16, "0123456789");
  // Taken while the buffer holds its first block of 16 units, or 32 bytes.
  int32_t used = BufferHeap().GetHeapUsed();
  sb->insertCString(sb->currentLength, "0123456789");
  EXPECT_EQ(sb->m_capacity, 32);
  // Usage may rise only by the gap between a 64-byte and a 32-byte block. If the old block were
  // kept, it would rise by the full cost of the new one.
  EXPECT_EQ(BufferHeap().GetHeapUsed() - used,
            BufferHeap().TotalFor(64) - BufferHeap().TotalFor(32));
  EXPECT_EQ(Text(sb), u"01234567890123456789");
  sb->ensureCapacity(20);
  EXPECT_EQ(sb->m_capacity, 32);
  // One more than the current 32 is enough to trigger the doubling to 64, while 20 above changed
  // nothing.
  sb->ensureCapacity(33);
  EXPECT_EQ(sb->m_capacity, 64);
  EXPECT_EQ(Text(sb), u"01234567890123456789");
}

TEST_F(StringBufferTest, ConstructionChecks) {
  StringBuffer* none = NewBuffer(0);
  EXPECT_EQ(log.Take(), Logged({"setLength"}));
  EXPECT_EQ(none->m_value, nullptr);
  EXPECT_EQ(none->m_capacity, 0);
  EXPECT_EQ(Text(none->toString()), u"");
  // The first append finds no block and has to allocate one; a buffer built with capacity 0
  // remains usable.
  none->append_String(NewString("first"));
  EXPECT_EQ(Text(none), u"first");

  StringBuffer* negative = NewBuffer(-5);
  EXPECT_EQ(log.Take(), Logged({"setLength"}));
  EXPECT_EQ(negative->m_value, nullptr);

  StringBuffer* defaulted = New<StringBuffer>();
  defaulted->_init_();
  EXPECT_EQ(defaulted->m_capacity, StringBuffer::kDefaultCapacity);
  EXPECT_EQ(defaulted->currentLength, 0);

  StringBuffer* fromString = New<StringBuffer>();
  fromString->_init_String(NewString("seed text"));
  // The nine units of the text plus the closing 0, with no spare room.
  EXPECT_EQ(fromString->m_capacity, 10);
  EXPECT_EQ(Text(fromString), u"seed text");
  StringBuffer* fromNull = New<StringBuffer>();
  fromNull->_init_String(nullptr);
  // The only line logged since the negative capacity, so the default and String constructions
  // before it were silent.
  EXPECT_EQ(log.Take(), Logged({"StringBuffer::_init_ s=null"}));
  EXPECT_EQ(fromNull->m_capacity, 0);
}

TEST_F(StringBufferTest, AppendsOfEveryType) {
  StringBuffer* sb = NewBuffer(4);
  // A null String and a null Object both append the text "null". The unit 300 does not fit in a
  // byte and must be stored whole.
  sb->append_String(nullptr)->append_char(u' ')->append_char(300)->append_boolean(true);
  sb->append_boolean(false)->append_Object(nullptr)->append_Object(NewString("|text|"));
  sb->append_long(-12)->append_char(0);
  // The trailing 0 unit is a counted part of the text, so the length cannot be found by looking
  // for the first 0. It is added separately because a literal would lose it when converted to a
  // string.
  EXPECT_EQ(Text(sb), (std::u16string{u'n', u'u', u'l', u'l', u' ', 300} +
                       u"truefalsenull|text|-12" + std::u16string(1, u'\0')));

  StringBuffer* objects = NewBuffer(4);
  IntArray* a = NewIntArray(1);
  objects->append_Object(a);
  char expected[64];
  // An object without text of its own, here an int array, is appended as its object id. The id is
  // formatted at run time from the array itself, so it cannot be a fixed string.
  FormatObjectId(expected, sizeof expected, a);
  EXPECT_TRUE(objects->toString()->equalsCString(expected));
  EXPECT_EQ(objects->length(), static_cast<int32_t>(std::strlen(expected)));
  EXPECT_EQ(log.Take(), Lines{});
}

struct NumberCase {
  const char* name;
  // The lambdas in the table capture nothing, so they convert to a plain function pointer, and one
  // table can call append methods with different argument types.
  void (*append)(StringBuffer* sb);
  const char* text;
};

const NumberCase kNumberCases[] = {
    {"IntZero", [](StringBuffer* sb) { sb->append_int(0); }, "0"},
    {"IntMin", [](StringBuffer* sb) { sb->append_int(INT32_MIN); }, "-2147483648"},
    {"IntMax", [](StringBuffer* sb) { sb->append_int(INT32_MAX); }, "2147483647"},
    {"LongMin", [](StringBuffer* sb) { sb->append_long(INT64_MIN); }, "-9223372036854775808"},
    {"LongMax", [](StringBuffer* sb) { sb->append_long(INT64_MAX); }, "9223372036854775807"},
    {"LongTwoToThe32", [](StringBuffer* sb) { sb->append_long(int64_t{1} << 32); }, "4294967296"},
    {"FloatSixDecimals", [](StringBuffer* sb) { sb->append_float(1.5f); }, "1.500000"},
    {"FloatRounds", [](StringBuffer* sb) { sb->append_float(0.1f); }, "0.100000"},
    {"FloatNegativeZero", [](StringBuffer* sb) { sb->append_float(-0.0f); }, "-0.000000"},
    {"FloatMax", [](StringBuffer* sb) { sb->append_float(FLT_MAX); },
     "340282346638528859811704183484516925440.000000"},
    {"FloatTiny", [](StringBuffer* sb) { sb->append_float(FLT_MIN); }, "0.000000"},
    {"DoubleSixDecimals", [](StringBuffer* sb) { sb->append_double(-2.25); }, "-2.250000"},
    {"DoubleRoundsUp", [](StringBuffer* sb) { sb->append_double(2.0000006); }, "2.000001"},
    {"DoubleRoundsDown", [](StringBuffer* sb) { sb->append_double(2.0000004); }, "2.000000"},
    {"DoubleInfinity", [](StringBuffer* sb) { sb->append_double(HUGE_VAL); }, "inf"},
    {"DoubleNegativeInfinity", [](StringBuffer* sb) { sb->append_double(-HUGE_VAL); }, "-inf"},
    {"DoubleNaN", [](StringBuffer* sb) { sb->append_double(std::numeric_limits<double>::quiet_NaN()); },
     "nan"},
};

class NumberAppendTest : public ManagedTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberAppendTest, FormatsLikeTheApplicationsPrintfFormats) {
  // The leading "<" shows that each number goes behind the existing text and does not replace it.
  StringBuffer* sb = NewBuffer(StringBuffer::kDefaultCapacity, "<");
  GetParam().append(sb);
  std::string expected = std::string("<") + GetParam().text;
  EXPECT_TRUE(sb->toString()->equalsCString(expected.c_str()));
  EXPECT_EQ(sb->length(), static_cast<int32_t>(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberAppendTest, ::testing::ValuesIn(kNumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The longest text: every digit of DBL_MAX and six decimals.
TEST_F(StringBufferTest, LargestDoubleKeepsEveryDigit) {
  StringBuffer* sb = NewBuffer(8);
  sb->append_double(-DBL_MAX);
  // One sign, 309 digits before the point, then the point and six decimals: 317 units. A fixed
  // formatting area smaller than that would cut the number short.
  ASSERT_EQ(sb->length(), 1 + 309 + 7);
  String* s = sb->toString();
  EXPECT_TRUE(s->startsWith(NewString("-17976931348623157")));
  EXPECT_TRUE(s->endsWith(NewString(".000000")));
}

struct InsertCase {
  const char* name;
  int32_t offset;
  const char* inserted;
  const char* result;
  bool logged;
};

// The offset may equal the length, as in End with 4, but 5 is refused and the text stays as it
// was. Growing needs 4 + 31 + 1 = 36 units, well past the capacity of 8, so the tail "bcd" has to
// survive a move to a new block.
const InsertCase kInsertCases[] = {
    {"Middle", 2, "XY", "abXYcd", false},
    {"Front", 0, "XY", "XYabcd", false},
    {"End", 4, "XY", "abcdXY", false},
    {"Nothing", 1, "", "abcd", false},
    {"PastTheEnd", 5, "XY", "abcd", true},
    {"Negative", -1, "XY", "abcd", true},
    {"Growing", 1, "a text longer than the capacity", "aa text longer than the capacitybcd", false},
};

class InsertTest : public ManagedTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertTest, InsertCoreMovesTheTailUp) {
  const InsertCase& c = GetParam();
  StringBuffer* sb = NewBuffer(8, "abcd");
  String* s = NewString(c.inserted);
  sb->insert_int_String(c.offset, s);
  EXPECT_TRUE(sb->toString()->equalsCString(c.result));
  EXPECT_EQ(sb->length(), static_cast<int32_t>(std::strlen(c.result)));
  // The closing 0 must move up with the tail, or stay where it was when the offset is refused.
  EXPECT_EQ(sb->m_value[sb->length()], 0);
  EXPECT_EQ(log.Take(), c.logged ? Logged({"StringBuffer insert offset"}) : Lines{});
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertTest, ::testing::ValuesIn(kInsertCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StringBufferTest, InsertsOfEveryType) {
  StringBuffer* sb = NewBuffer(4, "[]");
  // All of these go in at position 1, just behind "[", so each pushes the earlier ones to the
  // right and the expected text lists them in reverse order of the calls.
  sb->insert_int_int(1, -5);
  sb->insert_int_char(1, u'c');
  sb->insert_int_boolean(1, false);
  sb->insert_int_long(1, INT64_MAX);
  sb->insert_int_String(1, nullptr);
  sb->insert_int_Object(1, NewString("o"));
  sb->insert_int_float(1, 2.5f);
  sb->insert_int_double(1, -0.5);
  sb->insertCString(1, "C");
  EXPECT_TRUE(sb->toString()->equalsCString("[C-0.5000002.500000onull9223372036854775807falsec-5]"));
  EXPECT_EQ(sb->length(), 52);
  sb->insert(0, nullptr, 1);
  sb->insert(0, u"x", -1);
  sb->insertCString(0, nullptr);
  EXPECT_EQ(log.Take(), Logged({"StringBuffer insert units=null", "StringBuffer insert count -1",
                                "StringBuffer insertCString text=null"}));
}

// Inserting a buffer's own units: they are copied aside before it grows.
TEST_F(StringBufferTest, InsertOfItsOwnUnits) {
  StringBuffer* sb = NewBuffer(8, "abc");
  // Needs 3 + 3 + 1 = 7 units and fits in 8, so the block stays and the tail "bc" moves up over
  // the units being read. Without the copy the inserted text would be damaged.
  sb->insert(1, sb->m_value, sb->length());
  EXPECT_EQ(Text(sb), u"aabcbc");
  // Takes "abcbc" from the middle of the text. 6 + 5 + 1 = 12 units exceed 8, so the block is
  // replaced during the call and the source pointer would be left pointing into the old one.
  sb->insert(0, sb->m_value + 1, 5);
  EXPECT_EQ(Text(sb), u"abcbcaabcbc");
}

TEST_F(StringBufferTest, SetLength) {
  StringBuffer* sb = NewBuffer(8, "abcdef");
  sb->setLength(2);
  EXPECT_EQ(Text(sb), u"ab");
  EXPECT_EQ(sb->m_value[2], 0);
  // Units that come back into use read 0, not the old text.
  sb->setLength(4);
  EXPECT_EQ(Text(sb), (std::u16string{u'a', u'b', 0, 0}));
  // Length 8 leaves no unit for the closing 0 in a capacity of 8, so it is refused like -1, and 7
  // below is the largest that passes. Unlike an insert, setLength does not grow the buffer.
  sb->setLength(8);
  sb->setLength(-1);
  EXPECT_EQ(log.Take(), Logged({"setLength", "setLength"}));
  EXPECT_EQ(sb->length(), 4);
  sb->setLength(7);
  EXPECT_EQ(sb->length(), 7);
  sb->setLength(0);
  EXPECT_EQ(Text(sb), u"");
  // Emptying the buffer keeps its block for reuse.
  EXPECT_EQ(sb->m_capacity, 8);
}

TEST_F(StringBufferTest, ScratchBufferIsMadeOnceAndEmptiedByDecoders) {
  StringBuffer* scratch = ScratchStringBuffer();
  ASSERT_NE(scratch, nullptr);
  // The context holds the one shared buffer, so later calls return the same object instead of
  // making another.
  EXPECT_EQ(rt->context.m_scratchBuffer, scratch);
  EXPECT_EQ(scratch->m_capacity, StringBuffer::kScratchCapacity);
  scratch->insertCString(0, "left over");
  EXPECT_EQ(ScratchStringBuffer(), scratch);
  String* decoded = New<String>();
  decoded->initUTF8(Bytes({'n', 'e', 'w'}), 0, 3);
  EXPECT_EQ(Text(decoded), u"new");
  // Decoding UTF-8 runs through the scratch buffer: it drops "left over" and leaves "new" behind.
  // Text kept there by a caller therefore lasts only until the next decode, and a caller should
  // empty it before use.
  EXPECT_EQ(Text(scratch), u"new");
  scratch->setLength(0);
  EXPECT_EQ(scratch->length(), 0);
}

struct DeleteCase {
  int32_t start;
  int32_t end;
  const char* result;
  const char* message;
};

TEST_F(StringBufferTest, DeleteChecksThenMovesTheTailDown) {
  // A start equal to the length is allowed and removes nothing, as with 6, 6. For 7, 8 the message
  // is about start: were the end lowered to 6 and compared first, the end >= start message would
  // appear instead.
  const DeleteCase cases[] = {
      {1, 3, "adef", nullptr},
      {2, 100, "ab", nullptr},  // end lowered to the length
      {0, 6, "", nullptr},
      {6, 6, "abcdef", nullptr},
      {3, 1, "abcdef", "StringBuffer::delete end >= start"},
      {-1, 2, "abcdef", "StringBuffer::delete start >= 0 && start <= currentLength"},
      {7, 8, "abcdef", "StringBuffer::delete start >= 0 && start <= currentLength"},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "," << c.end);
    // A fresh buffer for each row, since a successful delete changes the text the next row starts
    // from.
    StringBuffer* sb = NewBuffer(8, "abcdef");
    EXPECT_EQ(sb->delete_(c.start, c.end), sb);
    EXPECT_TRUE(sb->toString()->equalsCString(c.result));
    EXPECT_EQ(sb->length(), static_cast<int32_t>(std::strlen(c.result)));
    EXPECT_EQ(log.Take(), c.message ? Logged({c.message}) : Lines{});
  }
  StringBuffer* sb = NewBuffer(8, "abc");
  sb->deleteCharAt(0);
  EXPECT_EQ(Text(sb), u"bc");
  // An index equal to the length removes nothing and logs nothing, in line with the rule for
  // delete_.
  sb->deleteCharAt(2);
  EXPECT_EQ(Text(sb), u"bc");
  StringBuffer* none = NewBuffer(0);
  none->delete_(0, 1);
  EXPECT_EQ(Text(none), u"");
  // This single line comes from building the buffer with capacity 0. Deleting from a buffer
  // without a block adds no report.
  EXPECT_EQ(log.Take(), Logged({"setLength"}));
}

TEST_F(StringBufferTest, ReverseSwapsWholeUnits) {
  StringBuffer* sb = NewBuffer(8, "abc");
  sb->reverse();
  EXPECT_EQ(Text(sb), u"cba");
  StringBuffer* pair = NewBuffer(8);
  const char16_t units[] = {u'x', 0xD83D, 0xDE00};
  pair->insert(0, units, 3);
  pair->reverse();
  // The surrogate pair comes out with its halves exchanged, so it no longer forms one character.
  // This differs from Java's own reverse, which keeps pairs in order.
  EXPECT_EQ(Text(pair), (std::u16string{0xDE00, 0xD83D, u'x'}));
  StringBuffer* empty = NewBuffer(0);
  empty->reverse();
  EXPECT_EQ(Text(empty), u"");
  EXPECT_EQ(log.Take(), Logged({"setLength"}));
}

struct BufferGetCharsCase {
  const char* name;
  int32_t srcBegin;
  int32_t srcEnd;
  bool nullDst;
  int32_t dstBegin;
  const char* message;
  // Null when there is no destination to look at; the comparison is then skipped.
  const char16_t* dstAfter;
};

// ToTheEnd writes 2 units at 3, ending exactly at the array's length of 5, and is accepted even
// though the message text for this check uses "<". DestinationTooShort would end at 3 + 3 = 6 and
// is refused.
const BufferGetCharsCase kBufferGetChars[] = {
    {"Whole", 0, 3, false, 1, nullptr, u"-abc-"},
    {"ToTheEnd", 1, 3, false, 3, nullptr, u"---bc"},
    {"NullDestination", 0, 1, true, 0, "dst", nullptr},
    {"NegativeBegin", -1, 1, false, 0, "srcBegin >= 0", u"-----"},
    {"NegativeDestination", 0, 1, false, -1, "dstBegin >= 0", u"-----"},
    {"EndPastTheLength", 0, 4, false, 0, "srcEnd <= currentLength", u"-----"},
    {"Reversed", 2, 1, false, 0, "srcBegin <= srcEnd", u"-----"},
    {"DestinationTooShort", 0, 3, false, 3, "dstBegin + (srcEnd - srcBegin) < dst->length", u"-----"},
};

class BufferGetCharsTest : public ManagedTest,
                           public ::testing::WithParamInterface<BufferGetCharsCase> {};

TEST_P(BufferGetCharsTest, ChecksThenCopies) {
  const BufferGetCharsCase& c = GetParam();
  StringBuffer* sb = NewBuffer(8, "abc");
  CharArray* dst = NewCharArray(5);
  // The dashes make each untouched unit visible: a refused call must leave all five, and a good
  // one must not write outside its range or add a closing 0.
  FillCharArray(dst, {u'-', u'-', u'-', u'-', u'-'});
  sb->getChars(c.srcBegin, c.srcEnd, c.nullDst ? nullptr : dst, c.dstBegin);
  EXPECT_EQ(log.Take(), c.message ? Logged({c.message}) : Lines{});
  if (c.dstAfter) {
    EXPECT_EQ(Text(dst), c.dstAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BufferGetCharsTest, ::testing::ValuesIn(kBufferGetChars),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StringBufferTest, UnitAccessIsChecked) {
  StringBuffer* sb = NewBuffer(8, "ab");
  EXPECT_EQ(sb->charAt(1), u'b');
  sb->setCharAt(1, u'z');
  EXPECT_EQ(Text(sb), u"az");
  // Index 2 is the closing 0's place, not part of the text. Reading it returns 0 and is logged,
  // and a write out of range is dropped.
  EXPECT_EQ(sb->charAt(2), 0);
  sb->setCharAt(-1, u'x');
  EXPECT_EQ(log.Take(), Logged({"StringBuffer::charAt index 2 out of range (length 2)",
                                "StringBuffer::setCharAt index -1 out of range (length 2)"}));
  EXPECT_EQ(Text(sb), u"az");
}

TEST_F(StringBufferTest, EqualsAndHashCodeAreObjects) {
  StringBuffer* a = NewBuffer(8, "same");
  StringBuffer* b = NewBuffer(8, "same");
  Object* o = a;
  EXPECT_TRUE(o->equals(a));
  // Equal text does not make two buffers equal; only identity counts.
  EXPECT_FALSE(o->equals(b));
  // The hash is the low 32 bits of the object's address, so it says nothing about the text and
  // differs between runs.
  EXPECT_EQ(o->hashCode(), static_cast<int32_t>(reinterpret_cast<uintptr_t>(a)));
}

TEST_F(StringBufferTest, FinalizeGivesTheBlockBack) {
  // The baseline is read before the buffer exists, so the last check covers all the buffer heap
  // memory it took.
  int32_t used = BufferHeap().GetHeapUsed();
  StringBuffer* sb = NewBuffer(100, "text");
  EXPECT_GT(BufferHeap().GetHeapUsed(), used);
  sb->finalize();
  // The field is cleared as the block goes back, so no pointer to freed memory stays in the
  // object.
  EXPECT_EQ(sb->m_value, nullptr);
  EXPECT_EQ(BufferHeap().GetHeapUsed(), used);
}

// Many growths and many Strings: under the stress configuration every one of
// them moves every block.
TEST_F(StringBufferTest, ManyAppendsOfLongStrings) {
  // Capacity 1 has room for the closing 0 alone, so the first append already grows the block. The
  // 40 rounds of 35 units plus their numbers add up to 1400 + 70 = 1470 units, reached through
  // repeated doubling.
  StringBuffer* sb = NewBuffer(1);
  String* piece = NewString("a piece longer than fourteen units;");
  std::u16string expected;
  for (int32_t i = 0; i < 40; ++i) {
    sb->append_String(piece)->append_int(i);
    expected += Text(piece);
    for (char ch : std::to_string(i)) expected += static_cast<char16_t>(ch);
  }
  EXPECT_EQ(Text(sb), expected);
  EXPECT_EQ(Text(sb->toString()), expected);
  EXPECT_EQ(log.Take(), Lines{});
}

}  // namespace
}  // namespace managed_test
