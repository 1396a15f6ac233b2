// String creation: the storage rule at the 14/15-unit boundary, the native
// and array sources, the application's constructors with their null and range
// checks, finalize, and Object::toString.

#include <gtest/gtest.h>

#include <cinttypes>

#include "managed_test_support.h"

namespace managed_test {
namespace {

using StringCreateTest = ManagedTest;

class StorageRuleTest : public ManagedTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(StorageRuleTest, UpToFourteenUnitsInlineBeyondInAnOwnedBlock) {
  const int32_t length = GetParam();
  std::u16string text;
  for (int32_t i = 0; i < length; ++i) text += static_cast<char16_t>(u'a' + i % 26);
  // Taken before the String exists, so the same figure must come back both for an inline String
  // and after finalize.
  int32_t bufferUsed = BufferHeap().GetHeapUsed();
  String* s = Str(text);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_classIndex, k_String);
  EXPECT_EQ(s->m_count, length + 1);
  EXPECT_EQ(s->length(), length);
  EXPECT_EQ(Text(s), text);
  EXPECT_EQ(s->m_value[length], 0);
  if (length <= String::kMaxInlineLength) {
    EXPECT_EQ(s->m_value, s->m_inline);
    EXPECT_EQ(BufferHeap().GetHeapUsed(), bufferUsed);
  } else {
    EXPECT_NE(s->m_value, s->m_inline);
    EXPECT_TRUE(BufferHeap().Contains(s->m_value));
    // A unit takes two bytes and the 0 needs room too: length 15 needs 2 * 16 = 32 bytes. The
    // block may be larger than asked for, hence the inequality.
    EXPECT_GE(BufferHeap().GetFragmentSize(s->m_value), 2 * (length + 1));
    // The owner on record is the address of the m_value field, not of the String; blocks can move,
    // and this is the pointer that must follow.
    EXPECT_EQ(BufferHeap().GetOwner(s->m_value), &s->m_value);
  }
  // finalize gives a block back and leaves no dangling pointer.
  s->finalize();
  EXPECT_EQ(s->m_value, nullptr);
  EXPECT_EQ(BufferHeap().GetHeapUsed(), bufferUsed);
}

// 14 is the last inline length and 15 the first that needs a block; 0 and 200 cover the far ends.
INSTANTIATE_TEST_SUITE_P(Lengths, StorageRuleTest, ::testing::Values(0, 1, 13, 14, 15, 16, 200));

// Bytes above 0x7F must widen to 0x80..0xFF: 0xE9 becomes 0x00E9, not the sign-extended 0xFFE9.
// equalsCString reads its text as signed, so it does not match such a String with the bytes it
// came from.
TEST_F(StringCreateTest, NativeTextsAreWidenedOneToOne) {
  String* latin = NewString("A\xE9\x7F\xFF");
  EXPECT_EQ(Text(latin), (std::u16string{u'A', 0xE9, 0x7F, 0xFF}));
  String* wide = NewStringFromUnits(u"wide \u263A text");
  EXPECT_EQ(Text(wide), u"wide \u263A text");
  const char16_t withZero[] = {u'a', 0, u'b'};
  // With an explicit count the 0 in the middle is an ordinary unit, and m_count is 3 + 1 = 4.
  String* counted = NewStringFromUnits(withZero, 3);
  EXPECT_EQ(counted->m_count, 4);
  EXPECT_EQ(Text(counted), (std::u16string{u'a', 0, u'b'}));
  EXPECT_EQ(log.Take(), Lines{});
}

// An empty String still has m_count 1 for its terminating 0. Each form logs under its own
// initialiser, and the counted one reports the count instead of the pointer.
TEST_F(StringCreateTest, NullNativeTextsGiveTheEmptyString) {
  String* s = NewString(nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_count, 1);
  EXPECT_EQ(log.Take(), Logged({"String::initCString text=null"}));
  String* w = NewStringFromUnits(nullptr);
  EXPECT_EQ(w->m_count, 1);
  EXPECT_EQ(log.Take(), Logged({"String::initWideCString units=null"}));
  String* c = NewStringFromUnits(nullptr, 3);
  EXPECT_EQ(c->m_count, 1);
  EXPECT_EQ(log.Take(), Logged({"String::initUnits count=3"}));
}

// A source in the buffer heap is copied aside before the String's own block
// is allocated, which may move it.
TEST_F(StringCreateTest, NativeSpanInsideTheBufferHeapIsSafe) {
  String* source = NewString("a source long enough for a block");
  // Guards the premise: an inline source would lie outside the buffer heap and the test would
  // prove nothing. The 20-unit part is also too long to be inline, so both copies allocate while
  // reading from a block.
  ASSERT_TRUE(BufferHeap().Contains(source->m_value));
  String* copy = New<String>();
  copy->initUnits(source->m_value, source->length());
  EXPECT_EQ(Text(copy), Text(source));
  String* part = New<String>();
  part->initChars(source->m_value, 2, 20);
  EXPECT_EQ(Text(part), u"source long enough f");
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(StringCreateTest, CharArrayConstructors) {
  CharArray* chars = NewCharArray(20);
  const std::u16string text = u"twenty units of text";
  FillCharArray(chars, text.data(), 20);
  String* whole = New<String>();
  whole->_init_CharArray(chars);
  EXPECT_EQ(Text(whole), text);
  String* range = New<String>();
  range->_init_CharArray_int_int(chars, 7, 5);
  EXPECT_EQ(Text(range), u"units");
  String* empty = New<String>();
  // An offset equal to the array length is valid when the count is 0, and nothing is logged.
  empty->_init_CharArray_int_int(chars, 20, 0);
  EXPECT_EQ(empty->m_count, 1);
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(StringCreateTest, ByteArrayConstructorsZeroExtend) {
  ByteArray* bytes = Bytes({'h', 'i', 0xE9, 0x00, 'x'});
  String* whole = New<String>();
  whole->_init_ByteArray(bytes);
  EXPECT_EQ(Text(whole), (std::u16string{u'h', u'i', 0xE9, 0, u'x'}));
  String* range = New<String>();
  range->_init_ByteArray_int_int(bytes, 1, 2);
  EXPECT_EQ(Text(range), (std::u16string{u'i', 0xE9}));
  String* toNul = New<String>();
  // initByteRange stops at the first 0 byte in its range, so five bytes give three units, while
  // the two constructors above keep the 0 as a unit. Starting at index 4, behind the 0, reads 'x'
  // normally.
  toNul->initByteRange(bytes, 0, 5);
  EXPECT_EQ(Text(toNul), (std::u16string{u'h', u'i', 0xE9}));
  String* afterNul = New<String>();
  afterNul->initByteRange(bytes, 4, 1);
  EXPECT_EQ(Text(afterNul), u"x");
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(StringCreateTest, CopiesOfStringsAndBuffersHaveStorageOfTheirOwn) {
  String* source = NewString("long enough to need a block");
  String* copy = New<String>();
  copy->_init_String(source);
  EXPECT_EQ(Text(copy), Text(source));
  EXPECT_NE(copy->m_value, source->m_value);
  EXPECT_EQ(BufferHeap().GetOwner(copy->m_value), &copy->m_value);

  StringBuffer* sb = New<StringBuffer>();
  sb->_init_int(4);
  sb->append_String(source);
  String* fromBuffer = New<String>();
  fromBuffer->_init_StringBuffer(sb);
  EXPECT_EQ(Text(fromBuffer), Text(source));
  // Changing the buffer afterwards shows that the String took a copy of the units and does not
  // share the buffer's storage.
  sb->setCharAt(0, u'L');
  EXPECT_EQ(fromBuffer->charAt(0), u'l');

  String* empty = New<String>();
  empty->_init_();
  EXPECT_EQ(empty->m_count, 1);
  EXPECT_EQ(empty->m_value, empty->m_inline);
  EXPECT_EQ(log.Take(), Lines{});
}

// One way to build a String from null. The lambdas capture nothing, so they convert to the plain
// function pointer; name becomes the test's suffix and must be unique and free of punctuation.
struct NullSourceCase {
  const char* name;
  void (*construct)(String* s);
  const char* message;
};

// The whole-array and range forms expect the same message, so the text names the initialiser that
// found the null, not the constructor that was called.
const NullSourceCase kNullSources[] = {
    {"String", [](String* s) { s->_init_String(nullptr); }, "String::_init_ s=null"},
    {"StringBuffer", [](String* s) { s->_init_StringBuffer(nullptr); }, "String::_init_ sb=null"},
    {"CharArray", [](String* s) { s->_init_CharArray(nullptr); }, "String::init ca=null"},
    {"CharArrayRange", [](String* s) { s->_init_CharArray_int_int(nullptr, 0, 1); },
     "String::init ca=null"},
    {"ByteArray", [](String* s) { s->_init_ByteArray(nullptr); }, "String::initLatin1 b=null"},
    {"ByteArrayRange", [](String* s) { s->_init_ByteArray_int_int(nullptr, 0, 1); },
     "String::initLatin1 b=null"},
    {"ByteRange", [](String* s) { s->initByteRange(nullptr, 0, 1); }, "String::initByteRange b=null"},
    {"Encoded", [](String* s) { s->_init_ByteArray_String(nullptr, nullptr); },
     "String::initLatin1 b=null"},
    {"Utf8", [](String* s) { s->initUTF8(nullptr, 0, 0); }, "String::initUTF8 bytes=null"},
    {"Chars", [](String* s) { s->initChars(nullptr, 0, 2); }, "String::initChars offset=0 count=2"},
};

class NullSourceTest : public ManagedTest, public ::testing::WithParamInterface<NullSourceCase> {};

TEST_P(NullSourceTest, GivesTheEmptyStringAndLogs) {
  String* s = New<String>();
  GetParam().construct(s);
  EXPECT_EQ(log.Take(), Logged({GetParam().message}));
  EXPECT_EQ(s->m_count, 1);
  EXPECT_EQ(s->m_value, s->m_inline);
  EXPECT_EQ(s->m_value[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Sources, NullSourceTest, ::testing::ValuesIn(kNullSources),
                         [](const auto& info) { return std::string(info.param.name); });

struct RangeCase {
  int32_t offset;
  int32_t count;
};

// Ranges that would read outside the source array.
TEST_F(StringCreateTest, RangesOutsideTheArrayGiveTheEmptyString) {
  // With length 5, {4, 2} fails because 4 > 5 - 2, and {6, 0} fails although it would read
  // nothing. For {1, INT32_MAX} the sum of offset and count overflows an int32_t, so a check must
  // subtract from the length instead of adding the two.
  const RangeCase cases[] = {{-1, 2}, {0, -1}, {4, 2}, {6, 0}, {1, INT32_MAX}};
  CharArray* chars = NewCharArray(5);
  ByteArray* bytes = NewByteArray(5);
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << "," << c.count);
    char expected[96];
    String* fromChars = New<String>();
    fromChars->init(chars, c.offset, c.count);
    EXPECT_EQ(fromChars->m_count, 1);
    std::snprintf(expected, sizeof expected, "String::init offset=%d count=%d length=5", c.offset,
                  c.count);
    EXPECT_EQ(log.Take(), Logged({expected}));

    String* fromBytes = New<String>();
    fromBytes->initLatin1(bytes, c.offset, c.count);
    EXPECT_EQ(fromBytes->m_count, 1);
    std::snprintf(expected, sizeof expected, "String::initLatin1 offset=%d count=%d length=5",
                  c.offset, c.count);
    EXPECT_EQ(log.Take(), Logged({expected}));
  }
}

// Index 2 is where the terminating 0 lies, yet charAt checks against the length and logs. The
// returned 0 alone cannot be told from a real 0 unit; only the log shows the error.
TEST_F(StringCreateTest, CharAtIsChecked) {
  String* s = NewString("ab");
  EXPECT_EQ(s->charAt(1), u'b');
  EXPECT_EQ(s->charAt(2), 0);
  EXPECT_EQ(s->charAt(-1), 0);
  EXPECT_EQ(log.Take(), Logged({"String::charAt index 2 out of range (length 2)",
                                "String::charAt index -1 out of range (length 2)"}));
}

// New without an init call must still give usable reads. Being empty, such a String is a prefix of
// any C text, which is why equalsCString answers true.
TEST_F(StringCreateTest, AStringNeverInitialisedReadsAsEmpty) {
  String* raw = New<String>();
  EXPECT_EQ(raw->length(), 0);
  EXPECT_EQ(raw->hashCode(), 0);
  EXPECT_TRUE(raw->equalsCString("anything"));
  String* empty = NewString("");
  EXPECT_EQ(raw->compareTo(empty), 0);
}

TEST_F(StringCreateTest, ObjectToStringNamesClassAndAddress) {
  StringBuffer* sb = New<StringBuffer>();
  Object* o = sb;
  // The qualified name calls Object's own version directly and bypasses the method table.
  String* s = o->Object::toString();
  ASSERT_NE(s, nullptr);
  char expected[64];
  std::snprintf(expected, sizeof expected, "Object_id=3 @0x%" PRIxPTR, reinterpret_cast<uintptr_t>(sb));
  EXPECT_TRUE(s->equalsCString(expected));
  // equalsCString also accepts a String that is only a prefix of the text, so the length check is
  // needed to catch a result cut short.
  EXPECT_EQ(s->length(), static_cast<int32_t>(std::strlen(expected)));
}

// Called through Object, toString returns the very same String, not a copy, while clone logs and
// gives null.
TEST_F(StringCreateTest, MethodTableSlots) {
  String* s = NewString("self");
  Object* o = s;
  EXPECT_EQ(o->toString(), s);
  EXPECT_EQ(o->clone(), nullptr);  // Object's: not supported
  EXPECT_EQ(log.Take(), Logged({"clone"}));
  EXPECT_EQ(o->getInterface(k_java_lang_Runnable), nullptr);
}

}  // namespace
}  // namespace managed_test
