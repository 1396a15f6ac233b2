/*
 * Drives the modified UTF-8 codec through tables of cases and single edge cases. Each UTF-16 unit
 * is encoded by itself in one to three bytes, so unit 0 takes two bytes and a surrogate pair
 * becomes two separate forms. An encode row passes through the encoder, the length function and
 * the decoder, while a decode row also pins the status and offset reported at a fault. The
 * remaining tests cover the 65535-byte limit, fixed-size outputs, and strings behind a two-byte
 * big-endian byte count, where the read cursor moves on only after a success.
 */
#include "runtime/modified_utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct EncodeCase {
  const char* what;
  std::u16string units;
  Bytes bytes;
};

TEST(ModifiedUtf8, EncodesEachUnitByItself) {
  const EncodeCase cases[] = {
      {"empty", u"", {}},
      {"ascii", u"Az~", {0x41, 0x7A, 0x7E}},
      {"unit 0 as two bytes", std::u16string(1, u'\0'), {0xC0, 0x80}},
      {"unit 0x80", u"\u0080", {0xC2, 0x80}},
      {"unit 0x7FF", u"\u07FF", {0xDF, 0xBF}},
      {"unit 0x800", u"\u0800", {0xE0, 0xA0, 0x80}},
      {"unit 0xFFFF", u"\uFFFF", {0xEF, 0xBF, 0xBF}},
      {"e acute", u"\u00E9", {0xC3, 0xA9}},
      // U+1F600 is the pair D83D DE00: two 3-byte forms, never a 4-byte one.
      {"surrogate pair", u"\U0001F600", {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}},
      {"lone low surrogate", u"\xDC00", {0xED, 0xB0, 0x80}},
  };
  for (const EncodeCase& c : cases) {
    Bytes out;
    ASSERT_EQ(Mutf8EncodeString(c.units, &out), Mutf8Status::kOk) << c.what;
    EXPECT_EQ(out, c.bytes) << c.what;
    EXPECT_EQ(Mutf8EncodedLength(c.units.data(), c.units.size()), c.bytes.size()) << c.what;
    std::u16string back;
    ASSERT_EQ(Mutf8DecodeString(c.bytes.data(), c.bytes.size(), &back), Mutf8Status::kOk)
        << c.what;
    EXPECT_EQ(back, c.units) << c.what;
  }
}

struct DecodeCase {
  const char* what;
  Bytes bytes;
  Mutf8Status status;
  std::u16string units;  // the units before the fault
  // On success this is the size of the input. On a fault it is where the bad form starts, not the
  // byte that broke it: 7A E4 B8 C0 fails at C0 but reports 1, the place of E4.
  size_t errorOffset;
};

// The decoder takes more than the encoder writes: a raw zero byte and over-long forms decode, yet
// would not encode back to the same bytes, so these rows cannot live in the round-trip table
// above.
TEST(ModifiedUtf8, DecodeAcceptsTheStreamFormsAndRejectsTheRest) {
  const DecodeCase cases[] = {
      {"two-byte zero", {0xC0, 0x80}, Mutf8Status::kOk, std::u16string(1, u'\0'), 2},
      {"raw zero byte", {0x00}, Mutf8Status::kOk, std::u16string(1, u'\0'), 1},
      {"over-long 3-byte zero", {0xE0, 0x80, 0x80}, Mutf8Status::kOk, std::u16string(1, u'\0'),
       3},
      {"over-long 'A'", {0xC1, 0x81}, Mutf8Status::kOk, u"A", 2},
      {"pair halves", {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, Mutf8Status::kOk, u"\U0001F600", 6},
      {"lone continuation", {0x41, 0x80}, Mutf8Status::kBadLeadByte, u"A", 1},
      {"lead 0xBF", {0xBF}, Mutf8Status::kBadLeadByte, u"", 0},
      {"four-byte lead", {0xF0, 0x9F, 0x98, 0x80}, Mutf8Status::kBadLeadByte, u"", 0},
      {"lead 0xFF", {0x61, 0xFF}, Mutf8Status::kBadLeadByte, u"a", 1},
      {"2-byte cut", {0x61, 0xC3}, Mutf8Status::kTruncated, u"a", 1},
      {"3-byte lead, one left", {0xE4, 0xB8}, Mutf8Status::kTruncated, u"", 0},
      {"3-byte lead alone", {0xE4}, Mutf8Status::kTruncated, u"", 0},
      {"2-byte, bad second", {0xC3, 0x41}, Mutf8Status::kBadContinuation, u"", 0},
      {"3-byte, bad second", {0xE4, 0x41, 0x80}, Mutf8Status::kBadContinuation, u"", 0},
      {"3-byte, bad third", {0x7A, 0xE4, 0xB8, 0xC0}, Mutf8Status::kBadContinuation, u"z", 1},
  };
  for (const DecodeCase& c : cases) {
    std::u16string units;
    // No row expects 99, so a decoder that left the offset unwritten would fail even in the rows
    // that expect 0.
    size_t errorOffset = 99;
    EXPECT_EQ(Mutf8DecodeString(c.bytes.data(), c.bytes.size(), &units, &errorOffset), c.status)
        << c.what;
    EXPECT_EQ(units, c.units) << c.what;
    EXPECT_EQ(errorOffset, c.errorOffset) << c.what;
  }
}

TEST(ModifiedUtf8, EveryUnitRoundTrips) {
  // The counter is wider than a unit because a char16_t would wrap from 0xFFFF to 0 and the loop
  // would never end. Lone surrogates are part of the range.
  for (uint32_t value = 0; value <= 0xFFFF; ++value) {
    char16_t unit = static_cast<char16_t>(value);
    uint8_t bytes[3];
    size_t written = 0;
    ASSERT_EQ(Mutf8Encode(&unit, 1, bytes, sizeof bytes, &written), Mutf8Status::kOk);
    // Unit 0 fails the first condition and falls to the second, giving 2 bytes; 0x7F gives 1, 0x80
    // and 0x7FF give 2, and 0x800 gives 3.
    ASSERT_EQ(written, value >= 1 && value <= 0x7F ? 1u : value <= 0x7FF ? 2u : 3u) << value;
    char16_t back = 0;
    Mutf8DecodeResult result = Mutf8Decode(bytes, written, &back, 1);
    ASSERT_EQ(result.status, Mutf8Status::kOk) << value;
    ASSERT_EQ(result.units, 1u);
    ASSERT_EQ(back, unit);
  }
}

TEST(ModifiedUtf8, EncodeRefusesMoreThan65535Bytes) {
  std::u16string fits(kMutf8MaxBytes, u'a');
  Bytes out;
  EXPECT_EQ(Mutf8EncodeString(fits, &out), Mutf8Status::kOk);
  EXPECT_EQ(out.size(), 65535u);

  std::u16string over = fits + u"a";
  // The buffer still holds the 65535 bytes of the call before, so finding it empty shows that a
  // refused encode clears its output.
  EXPECT_EQ(Mutf8EncodeString(over, &out), Mutf8Status::kTooLong);
  EXPECT_TRUE(out.empty());
  // 21846 three-byte units are 65538 bytes: refused although the unit count is small.
  std::u16string wide(21846, u'\u4E2D');
  EXPECT_EQ(Mutf8EncodeString(wide, &out), Mutf8Status::kTooLong);
  // One unit 0 pushes 65534 one-byte units over the limit.
  std::u16string withZero(65534, u'a');
  withZero.push_back(u'\0');
  // 65534 + 2 = 65536, one byte too many. The length function reports the real size and does not
  // stop at the limit.
  EXPECT_EQ(Mutf8EncodedLength(withZero.data(), withZero.size()), 65536u);
  EXPECT_EQ(Mutf8EncodeString(withZero, &out), Mutf8Status::kTooLong);

  // The byte already present tells "left alone" from "cleared": unlike Mutf8EncodeString, a
  // refused append must keep what the caller had.
  Bytes prefixed = {0x11};
  EXPECT_EQ(Mutf8AppendPrefixed(over, &prefixed), Mutf8Status::kTooLong);
  EXPECT_EQ(prefixed, Bytes{0x11});  // nothing appended
}

TEST(ModifiedUtf8, BuffersAreNeverOverrun) {
  const char16_t units[] = {u'a', u'\u0800'};
  uint8_t out[3] = {0xAA, 0xAA, 0xAA};
  size_t written = 7;
  // The units need 1 + 3 = 4 bytes and only 3 are there. The count goes from 7 to 0 and the first
  // byte stays untouched, although 'a' alone would have fitted.
  EXPECT_EQ(Mutf8Encode(units, 2, out, sizeof out, &written), Mutf8Status::kOutputTooSmall);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(out[0], 0xAA);

  const uint8_t bytes[] = {'x', 'y', 'z'};
  char16_t two[2] = {};
  // Decoding differs from encoding here: the two units that fit are counted, and the offset names
  // the first byte that found no room.
  Mutf8DecodeResult result = Mutf8Decode(bytes, sizeof bytes, two, 2);
  EXPECT_EQ(result.status, Mutf8Status::kOutputTooSmall);
  EXPECT_EQ(result.units, 2u);
  EXPECT_EQ(result.errorOffset, 2u);
}

TEST(ModifiedUtf8, PrefixedStringsAsTheStreamsCarryThem) {
  // "A", the zero unit, then an empty string, then a count promising 3 bytes of 2.
  const Bytes data = {0x00, 0x01, 0x41, 0x00, 0x02, 0xC0, 0x80, 0x00, 0x00, 0x00, 0x03, 0x61, 0x62};
  size_t offset = 0;
  std::u16string text;
  // The cursor goes from 0 to 3, 7 and 9: each read passes two count bytes plus the 1, 2 or 0
  // bytes they announce.
  ASSERT_EQ(Mutf8ReadPrefixed(data.data(), data.size(), &offset, &text), Mutf8Status::kOk);
  EXPECT_EQ(text, u"A");
  ASSERT_EQ(Mutf8ReadPrefixed(data.data(), data.size(), &offset, &text), Mutf8Status::kOk);
  EXPECT_EQ(text, std::u16string(1, u'\0'));
  ASSERT_EQ(Mutf8ReadPrefixed(data.data(), data.size(), &offset, &text), Mutf8Status::kOk);
  EXPECT_EQ(text, u"");
  EXPECT_EQ(offset, 9u);
  size_t errorOffset = 0;
  EXPECT_EQ(Mutf8ReadPrefixed(data.data(), data.size(), &offset, &text, &errorOffset),
            Mutf8Status::kEndOfData);
  EXPECT_EQ(offset, 9u);
  // The offset is that of the count itself, not of the place where the data ran out.
  EXPECT_EQ(errorOffset, 9u);

  const Bytes oneByte = {0x00};
  offset = 0;
  EXPECT_EQ(Mutf8ReadPrefixed(oneByte.data(), oneByte.size(), &offset, &text),
            Mutf8Status::kEndOfData);

  // A malformed form inside: the fault's offset is absolute, the cursor stays.
  const Bytes malformed = {0x00, 0x03, 0x61, 0xC3, 0x41};
  offset = 0;
  // The bad form C3 41 is byte 1 of the payload but byte 3 of the whole data, since the two count
  // bytes are included.
  EXPECT_EQ(Mutf8ReadPrefixed(malformed.data(), malformed.size(), &offset, &text, &errorOffset),
            Mutf8Status::kBadContinuation);
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(errorOffset, 3u);
  const Bytes cut = {0x00, 0x02, 0x61, 0xE4};
  // The cursor is still 0 after the failed read, so it needs no reset. Both promised bytes exist
  // here, hence kTruncated for the unfinished form and not kEndOfData.
  EXPECT_EQ(Mutf8ReadPrefixed(cut.data(), cut.size(), &offset, &text, &errorOffset),
            Mutf8Status::kTruncated);
  EXPECT_EQ(errorOffset, 3u);

  Bytes written;
  // The count is in bytes, not units: one unit gives 00 03.
  ASSERT_EQ(Mutf8AppendPrefixed(u"\u0800", &written), Mutf8Status::kOk);
  EXPECT_EQ(written, (Bytes{0x00, 0x03, 0xE0, 0xA0, 0x80}));
}

}  // namespace
