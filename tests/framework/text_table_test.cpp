// Text tables and text packs written out by hand, the joining of two tables
// into one numbering, the texts' UTF-8 decoding, damaged tables, language
// codes and formatString.
//
// The decoder's one reading where the rules disagree: a three-byte lead
// (0xE0..0xFF) whose form is incomplete is never tried again as a two-byte
// lead; the whole text is malformed. So "E2 82" at the end of a text makes
// it empty, and so does "E2 82 41".

#include "pack_test_support.h"
#include "text_names.h"

namespace pack_test {
namespace {

// Entry 0 = table B: "\u20AC5" (E2 82 AC 35) and a malformed "E2 82".
// Entry 1 = table A: "Yes", an empty text, "Caf\u00E9" (43 61 66 C3 A9).
// N 2, P 1: data from 0x12; entry 0 is 1 + 18 bytes, entry 1 is 1 + 24.
constexpr size_t kTableACount = 0x26;  // where table A's count starts
constexpr size_t kTableBLastEnd = 0x1B;
const ByteVector kTexts = {
    0x02, 0x00, 0x01, 0x00, 0x00, 0x00,                                       // N, P, first
    0x12, 0x00, 0x00, 0x00, 0x25, 0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0x00,  // offsets
    0x00,                                                                     // entry 0 type
    0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,  // count, ends
    0xE2, 0x82, 0xAC, 0x35, 0xE2, 0x82,                                       //
    0x00,                                                                     // entry 1 type
    0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,  // count, ends
    0x08, 0x00, 0x00, 0x00,                                                   //
    'Y',  'e',  's',  'C',  'a',  'f',  0xC3, 0xA9};

class TextTableTest : public PackTest {
 protected:
  void Load(const ByteVector& pack) {
    PutArchive({{"en", pack}});
    managed_test::Done(CvLib::loadTextPack(NewString("/en"), 1, 0));
    EXPECT_EQ(stream_test::TakePending(), stream_test::kNothingPending);
  }
  static std::string TextOf(int32_t id) {
    String* s = CvLib::getString(id);
    return s ? Narrow(Text(s)) : "<null>";
  }
};

TEST_F(TextTableTest, TwoTablesJoinIntoOneNumbering) {
  ASSERT_EQ(kTexts.size(), 0x3Eu);
  Load(kTexts);
  EXPECT_EQ(S().textCount, 5);
  const char* expected[] = {"Yes", "<null>", "Caf\\u00E9", "\\u20AC5", ""};
  for (int32_t id = 0; id < 5; ++id) EXPECT_EQ(TextOf(id), expected[id]) << "text " << id;
  EXPECT_EQ(S().textData, nullptr) << "only the decoded texts stay";
  EXPECT_EQ(S().textOffsets, nullptr);
  EXPECT_EQ(S().packStream, nullptr) << "the pack is closed";
  EXPECT_EQ(Narrow(Text(CvLib::getStringOrEmpty(1))), "");
  EXPECT_EQ(log.Take(), Lines{});
  for (int32_t id : {5, -1}) {
    EXPECT_EQ(TextOf(id), "<null>");
    EXPECT_EQ(log.Take(), Lines{"getString: no text " + std::to_string(id)});
  }
  CvLib::clearTextTable();
  EXPECT_EQ(S().textCount, 0);
  EXPECT_EQ(TextOf(0), "<null>");
  EXPECT_EQ(log.Take(), Lines{"getString: no text 0"});
}

TEST_F(TextTableTest, ShippedEnglishTextsReadBack) {
  PutShippedArchive();
  std::u16string name = Text(LibraryStringConstant(kStr_TextPackPrefix)) + Text(CvLib::getLanguageCode(0));
  managed_test::Done(CvLib::loadTextPack(Str(name), kTextTable_Shared, kTextTable_FirstLoad));
  EXPECT_EQ(TextOf(kText_AnswerYes), "Yes");
  EXPECT_EQ(TextOf(kText_PressFire), "Press FIRE");
  // Level texts number from 238, so the shared table holds 238 texts.
  EXPECT_EQ(kText_GameTitle, 238);
  EXPECT_EQ(TextOf(kText_GameTitle), "Thornveil") << "the first-load table follows the shared one";
  ObjectArray* args = NewObjectArray(k_String, 1);
  args->Set(0, CvLib::getString(kText_DifficultyHard));
  EXPECT_EQ(Text(CvLib::formatString(CvLib::getString(kText_DifficultyChanged), args)),
            u"Difficulty is now Warden.");
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(TextTableTest, DamagedFirstTableLeavesNoTexts) {
  ByteVector pack = kTexts;
  pack[kTableACount + 3] = 0x7F;  // count 0x7F000003
  Load(pack);
  EXPECT_EQ(S().textCount, 0);
  EXPECT_EQ(log.Take(), Lines{"text pack /en: table 1 text count runs past the table's data; no texts"});
  EXPECT_EQ(TextOf(0), "<null>");
  EXPECT_EQ(log.Take(), Lines{"getString: no text 0"});
}

TEST_F(TextTableTest, DamagedSecondTableLeavesTheFirst) {
  ByteVector pack = kTexts;
  pack[kTableBLastEnd] = 0x07;  // one byte past B's data
  Load(pack);
  EXPECT_EQ(log.Take(), Lines{"text pack /en: table 0 texts end past the table's data"});
  EXPECT_EQ(S().textCount, 3);
  EXPECT_EQ(TextOf(0), "Yes");
  EXPECT_EQ(TextOf(3), "<null>");
  EXPECT_EQ(log.Take(), Lines{"getString: no text 3"});
}

TEST_F(TextTableTest, TablesReadFromAStream) {
  struct Case {
    ByteVector bytes;
    const char* problem;  // null: read whole
    int32_t count;
    int32_t consumed;
  };
  const Case cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, nullptr, 0, 4},
      {{0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 'o', 'k'}, nullptr, 1, 10},
      {{}, "count cut short", 0, 0},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "negative text count", 0, 4},
      {{0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00}, "end offsets cut short", 0, 8},
      {{0x00, 0x00, 0x00, 0x01, 0x01}, "end offsets cut short", 0, 5},  // 2^24 texts claimed
      {{0x00, 0x00, 0x00, 0x40}, "text count runs past the table's data", 0, 4},
      {{0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 1, 2, 3, 4},
       "text end offsets decrease", 0, 12},
      {{0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 'a', 'b'}, "text bytes cut short", 0, 10},
  };
  for (const Case& c : cases) {
    S().streamByteCount = 0;
    int32_t consumed = Value(CvLib::readTextTable(StreamOf(c.bytes)));
    EXPECT_EQ(consumed, c.consumed) << c.bytes.size() << " bytes";
    EXPECT_EQ(S().textCount, c.count);
    EXPECT_EQ(log.Take(), c.problem ? Lines{std::string("text table: ") + c.problem} : Lines{});
  }
  EXPECT_EQ(TextOf(0), "<null>");
  EXPECT_EQ(log.Take(), Lines{"getString: no text 0"}) << "a refused table leaves none";
}

TEST_F(TextTableTest, Utf8Decoding) {
  struct Case {
    ByteVector bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {{'A', 'b'}, u"Ab"},
      {{0xC3, 0xA9}, u"\u00E9"},
      {{0xE2, 0x82, 0xAC}, u"\u20AC"},
      {{0xEF, 0xBF, 0xBF}, u"\uFFFF"},
      {{0xC0, 0x80}, std::u16string(1, u'\0')},
      {{0xF1, 0x80, 0x80}, u"\u1000"},  // a four-byte lead loses its high bits
      {{0xED, 0xA0, 0x80, 'x'}, std::u16string(1, static_cast<char16_t>(0xD800)) + u"x"},
      {{}, u""},
      {{0x80}, u""},
      {{'o', 'k', 0x80}, u""},            // one bad byte empties the whole text
      {{0xE2, 0x82}, u""},                // a cut three-byte form at the end
      {{0xE2, 0x82, 0x41}, u""},          // not retried as a two-byte form
      {{0xC3}, u""},
      {{0xC3, 0x41}, u""},
      {{0xE2, 0x41, 0x82}, u""},
  };
  for (const Case& c : cases) {
    String* s = CvLib::decodeUtf8(stream_test::BytesOf(c.bytes), 0, static_cast<int32_t>(c.bytes.size()));
    EXPECT_EQ(Text(s), c.expected) << Narrow(c.expected);
  }
  ByteArray* two = stream_test::BytesOf({'x', 'y'});
  EXPECT_EQ(Narrow(Text(CvLib::decodeUtf8(two, 1, 1))), "y");
  EXPECT_EQ(Narrow(Text(CvLib::decodeUtf8(two, 1, 5))), "");
  EXPECT_EQ(log.Take(), Logged({"decodeUtf8: range 1+5 outside the array"}));
}

TEST_F(TextTableTest, FormatString) {
  ObjectArray* args = NewObjectArray(k_String, 2);
  args->Set(0, Str(u"3"));
  args->Set(1, Str(u"9"));
  struct Case {
    const char16_t* format;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"Mission %s0 of %s1", u"Mission 3 of 9"},
      {u"%s1%s0%s1", u"939"},
      {u"a%x0b%y1c", u"a3b9c"},   // any character between '%' and the digit
      {u"%%1", u"9"},
      {u"100%", u"100%"},         // a '%' at the end stays
      {u"50% off", u"50% off"},   // no digit two places on
      {u"ends %s", u"ends %s"},
      {u"%s2 left", u"%s2 left"},  // no argument 2: the placeholder stays
      {u"%s9%s0", u"%s93"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(CvLib::formatString(Str(c.format), args)), c.expected) << Narrow(c.format);
  }
  String* plain = Str(u"no placeholder");
  EXPECT_EQ(CvLib::formatString(plain, args), plain) << "the same String comes back";
  EXPECT_EQ(Text(CvLib::formatStringWith(Str(u"Level %d0"), Str(u"4"))), u"Level 4");
  EXPECT_EQ(Text(CvLib::formatStringWith(Str(u"[%s0]"), nullptr)), u"[null]");
  EXPECT_EQ(Text(CvLib::formatString(Str(u"%s0"), nullptr)), u"%s0");
}

TEST_F(TextTableTest, LanguageCodesAndEncoding) {
  EXPECT_EQ(Text(S().textEncoding), u"UTF-8");
  EXPECT_EQ(Text(CvLib::getLanguageCode(0)), u"en");
  EXPECT_EQ(Text(CvLib::getLanguageCode(14)), u"tr");
  EXPECT_EQ(CvLib::getLanguageCode(15), nullptr);
  EXPECT_EQ(CvLib::getLanguageCode(-1), nullptr);
}

TEST_F(TextTableTest, OtherEncodingsUseThePlatformDecoder) {
  S().textEncoding = Str(u"ISO-8859-1");
  auto* in = StreamOf({0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xC3, 0xA9});
  EXPECT_EQ(Value(CvLib::readTextTable(in)), 10);
  EXPECT_EQ(Text(CvLib::getString(0)), u"\u00C3\u00A9") << "two Latin-1 characters";
}

}  // namespace
}  // namespace pack_test
