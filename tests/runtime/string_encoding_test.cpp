// The byte encodings: decoding by name (with the names' prefix matching),
// malformed modified UTF-8 and cut SJIS pairs, ranges that must not be read
// past, and getBytes / getBytesUTF8 / toCString.

#include <gtest/gtest.h>

#include "managed_test_support.h"
#include "runtime/modified_utf8.h"

namespace managed_test {
namespace {

// One row of the decode table. DecodeTest expects each error to log message and then a
// "stacktrace:" line, errors times over, so message may be null only where errors is 0.
struct DecodeCase {
  const char* name;
  const char* encoding;  // null: none given
  std::vector<uint8_t> bytes;
  std::u16string units;
  int32_t errors;  // log messages expected
  const char* message;
};

// The malformed rows fix how much input an error uses up. For {0xC3, 'A', 'z'} the lead gives 3 <<
// 6 = 0xC0 and 'A' (0x41) still adds its low six bits, 1, which makes 0xC1; decoding then goes on
// at 'z'. In the same way E2 82 41 gives 0x2000 + 0x80 + 1 = 0x2081. A form cut by the end of the
// input gives no unit at all. The zero unit is built by count because a u"\0" literal would
// convert to an empty string.
const DecodeCase kDecodeCases[] = {
    // modified UTF-8
    {"Utf8TwoBytes", "UTF-8", {0xC3, 0xA9}, {0xE9}, 0, nullptr},
    {"Utf8ZeroAsTwoBytes", "UTF-8", {0xC0, 0x80}, std::u16string(1, u'\0'), 0, nullptr},
    {"Utf8ThreeBytes", "UTF-8", {0xE2, 0x82, 0xAC}, {0x20AC}, 0, nullptr},
    {"Utf8Ascii", "UTF-8", {'a', 'b', 'c'}, u"abc", 0, nullptr},
    {"Utf8SurrogatesAsSixBytes", "UTF-8", {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, {0xD83D, 0xDE00}, 0,
     nullptr},
    {"Utf8LoneContinuation", "UTF-8", {0x80}, u"", 1, "UTFDataFormatException"},
    {"Utf8BadLeadSkipped", "UTF-8", {0x80, 'A', 0xF0, 'B'}, u"AB", 2, "UTFDataFormatException"},
    // The unit the lead asks for still comes out, and the bytes are used up.
    {"Utf8BadContinuation", "UTF-8", {0xC3, 'A', 'z'}, {0xC1, u'z'}, 1, "UTFDataFormatException"},
    {"Utf8BadThirdByte", "UTF-8", {0xE2, 0x82, 'A'}, {0x2081}, 1, "UTFDataFormatException"},
    {"Utf8CutTwoByteForm", "UTF-8", {'x', 0xC3}, u"x", 1, "UTFDataFormatException"},
    {"Utf8CutThreeByteForm", "UTF-8", {'x', 0xE2, 0x82}, u"x", 1, "UTFDataFormatException"},
    // Encoding names: any letter case, and a prefix of a listed name matches.
    {"NameUtf8LowerCase", "utf8", {0xC3, 0xA9}, {0xE9}, 0, nullptr},
    {"NameUtf8MixedCase", "Utf-8", {0xC3, 0xA9}, {0xE9}, 0, nullptr},
    {"NameUtfPrefix", "UTF", {0xC3, 0xA9}, {0xE9}, 0, nullptr},
    {"NameEmptyIsAPrefixToo", "", {0xC3, 0xA9}, {0xE9}, 0, nullptr},
    {"NameNoneIsLatin1", nullptr, {0xC3, 0xA9}, {0xC3, 0xA9}, 0, nullptr},
    {"NameLatin1", "ISO-8859-1", {0xC3, 0xA9}, {0xC3, 0xA9}, 0, nullptr},
    {"NameLatin1Prefix", "ISO", {0xFF}, {0xFF}, 0, nullptr},
    {"NameLatin1ExactCaseOnly", "iso-8859-1", {0xFF}, u"", 1, "encoding not supported"},
    {"NameSjisExactCaseOnly", "sjis", {0x41}, u"", 1, "encoding not supported"},
    {"NameUnknown", "foo", {0x41}, u"", 1, "encoding not supported"},
    {"NameLongerThanListed", "UTF-88", {0x41}, u"", 1, "encoding not supported"},
    // SJIS: raw double-byte codes.
    {"SjisPairs", "SJIS", {0x41, 0x82, 0xA0}, {0x0041, 0x82A0}, 0, nullptr},
    {"SjisHalfWidthKana", "SJIS", {0xA0, 0xB1, 0xDF}, {0xA0, 0xB1, 0xDF}, 0, nullptr},
    {"SjisHighLead", "SJIS", {0xE0, 0x40, 0x9F, 0xFC}, {0xE040, 0x9FFC}, 0, nullptr},
    {"SjisCutPair", "SJIS", {0x41, 0x82}, u"A", 1, "SJISDataFormatException"},
};

class DecodeTest : public ManagedTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DecodeTest, BytesGiveUnits) {
  const DecodeCase& c = GetParam();
  ByteArray* bytes = NewByteArray(static_cast<int32_t>(c.bytes.size()));
  // Elements are signed, so a byte such as 0xC3 is stored as -61 and the decoder has to read it
  // back as unsigned.
  for (size_t i = 0; i < c.bytes.size(); ++i) bytes->Set(static_cast<int32_t>(i), static_cast<int8_t>(c.bytes[i]));
  // A null encoding must reach the decoder as a null String. It selects Latin-1, while an empty
  // name counts as a prefix of the UTF-8 name.
  String* enc = c.encoding ? NewString(c.encoding) : nullptr;
  String* s = New<String>();
  s->_init_ByteArray_String(bytes, enc);
  EXPECT_EQ(Text(s), c.units);
  // The storage keeps a zero unit just past the last one, which length() does not count.
  EXPECT_EQ(s->m_value[s->length()], 0);
  Lines expected;
  for (int32_t i = 0; i < c.errors; ++i) {
    expected.emplace_back(c.message);
    expected.emplace_back("stacktrace:");
  }
  // The whole log is compared, so a row with errors 0 also proves that nothing was logged.
  EXPECT_EQ(log.Take(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

using EncodingTest = ManagedTest;

// Only the range is decoded: a form cut by the range's end is not completed
// from the bytes after it.
TEST_F(EncodingTest, DecodersReadOnlyTheirRange) {
  // The three-byte form of U+20AC fills indexes 1 to 3, between two ASCII bytes.
  ByteArray* bytes = Bytes({'a', 0xE2, 0x82, 0xAC, 'b'});
  String* utf8 = NewString("UTF-8");
  String* cut = New<String>();
  // Bytes 0 to 2 end one short of the form. The missing 0xAC is next in the array, so a decoder
  // that looked past its count would give U+20AC and log nothing.
  cut->_init_ByteArray_int_int_String(bytes, 0, 3, utf8);
  EXPECT_EQ(Text(cut), u"a");
  EXPECT_EQ(log.Take(), Logged({"UTFDataFormatException"}));
  String* inner = New<String>();
  // The same form decodes once the range holds all of it: offset 1, count 3.
  inner->_init_ByteArray_int_int_String(bytes, 1, 3, utf8);
  EXPECT_EQ(Text(inner), (std::u16string{0x20AC}));

  String* sjis = NewString("SJIS");
  String* pair = New<String>();
  // The range is the lead byte 0x82 alone; its partner 0xA0 lies just outside.
  pair->_init_ByteArray_int_int_String(Bytes({0x41, 0x82, 0xA0}), 1, 1, sjis);
  EXPECT_EQ(Text(pair), u"");
  EXPECT_EQ(log.Take(), Logged({"SJISDataFormatException"}));

  String* outside = New<String>();
  // Offset 3 plus count 5 ends at 8 in an array of 5. Only the range message is expected: decoding
  // from index 3 would also have reported 0xAC as a lone continuation byte.
  outside->_init_ByteArray_int_int_String(bytes, 3, 5, utf8);
  EXPECT_EQ(outside->m_count, 1);
  EXPECT_EQ(log.Take(), Logged({"String::initUTF8 offset=3 count=5 length=5"}));
}

TEST_F(EncodingTest, DecodersShareTheScratchBuffer) {
  // With no buffer at the start, the one found after the first decode must have been created in
  // between.
  EXPECT_EQ(rt->context.m_scratchBuffer, nullptr);
  String* utf8 = NewString("UTF-8");
  String* first = New<String>();
  first->_init_ByteArray_String(Bytes({'o', 'n', 'e'}), utf8);
  // The context's field is cast here without a check, so the class index is compared below to
  // confirm the type.
  auto* scratch = static_cast<StringBuffer*>(rt->context.m_scratchBuffer);
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(scratch->m_classIndex, k_StringBuffer);
  EXPECT_EQ(scratch->m_capacity, StringBuffer::kScratchCapacity);
  EXPECT_EQ(Text(first), u"one");

  // A text longer than the scratch buffer grows it; the result is a copy.
  std::vector<uint8_t> many(300, 'x');
  ByteArray* large = NewByteArray(300);
  std::memcpy(large->Elements(), many.data(), many.size());
  String* second = New<String>();
  second->_init_ByteArray_String(large, utf8);
  // Growing replaces the units' storage, not the StringBuffer object, so the context's pointer
  // stays the same.
  EXPECT_EQ(rt->context.m_scratchBuffer, scratch);
  // 300 units and the closing zero unit need 301.
  EXPECT_GE(scratch->m_capacity, 301);
  EXPECT_EQ(Text(second), std::u16string(300, u'x'));
  EXPECT_NE(second->m_value, scratch->m_value);
  // The second decode has overwritten the scratch units by now; the first String is unchanged
  // because it has storage of its own.
  EXPECT_EQ(Text(first), u"one");
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(EncodingTest, GetBytesTakesTheLowByte) {
  String* s = NewStringFromUnits(u"A\u00E9\u20AC");
  // Units above 0xFF lose their high byte without an error: 0x20AC becomes 0xAC.
  EXPECT_EQ(Contents(s->getBytes()), (std::vector<uint8_t>{0x41, 0xE9, 0xAC}));
  EXPECT_EQ(s->toCString(), std::string("A\xE9\xAC"));
  String* empty = NewString("");
  EXPECT_EQ(empty->getBytes()->Length(), 0);
  EXPECT_EQ(empty->toCString(), std::string());
}

TEST_F(EncodingTest, ModifiedUtf8RoundTrip) {
  // Both ends of each encoded length: 0x007F is the last one-byte unit, 0x0080 and 0x07FF bound
  // the two-byte form, 0x0800 and 0xFFFF the three-byte form. Zero takes two bytes, and each half
  // of the surrogate pair is encoded on its own in three.
  const std::u16string units = {0x0000, 0x007F, 0x0080, 0x07FF, 0x0800, 0xFFFF, 0xD83D, 0xDE00, u'a'};
  const std::vector<uint8_t> encoded = {0xC0, 0x80, 0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0,
                                        0x80, 0xEF, 0xBF, 0xBF, 0xED, 0xA0, 0xBD, 0xED, 0xB8,
                                        0x80, 'a'};
  String* s = Str(units);
  ByteArray* bytes = s->getBytesUTF8();
  EXPECT_EQ(Contents(bytes), encoded);
  String* back = New<String>();
  back->initUTF8(bytes, 0, bytes->Length());
  EXPECT_EQ(Text(back), units);

  String* utf8Name = NewString("utf-8");
  // Letter case in the name is ignored for encoding as it is for decoding.
  EXPECT_EQ(Contents(s->getBytes(utf8Name)), encoded);
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(EncodingTest, GetBytesWithAnotherEncodingIsRefused) {
  String* s = NewString("x");
  String* latin = NewString("ISO-8859-1");
  // Encoding by name is narrower than decoding by name: Latin-1 and a null name both decode, yet
  // here they give null and a log line. Callers must be ready for the null result.
  EXPECT_EQ(s->getBytes(latin), nullptr);
  EXPECT_EQ(log.Take(), Logged({"encoding not supported"}));
  EXPECT_EQ(s->getBytes(nullptr), nullptr);
  EXPECT_EQ(log.Take(), Logged({"encoding not supported"}));
}

// The stream form stops at 65535 bytes; a String's encoding does not.
TEST_F(EncodingTest, LongTextsEncodeWhole) {
  // U+0800 is the smallest unit that takes three bytes (E0 A0 80), so 30000 units give 90000
  // bytes, well past 65535.
  const std::u16string units(30000, static_cast<char16_t>(0x0800));
  String* s = Str(units);
  ByteArray* bytes = s->getBytesUTF8();
  ASSERT_NE(bytes, nullptr);
  ASSERT_EQ(bytes->Length(), 90000);
  EXPECT_EQ(bytes->Bytes()[0], 0xE0);
  // 89997 is 3 * 29999, the start of the last form.
  EXPECT_EQ(bytes->Bytes()[89997], 0xE0);
  EXPECT_EQ(bytes->Bytes()[89999], 0x80);
  String* back = New<String>();
  back->initUTF8(bytes, 0, bytes->Length());
  EXPECT_EQ(Text(back), units);
  EXPECT_EQ(log.Take(), Lines{});
}

}  // namespace
}  // namespace managed_test
