/*
 * Feeds hand-built byte arrays to ReadConstantsFile and checks the status, counts, offsets and
 * strings that come back, then the sentence DescribeConstantsFile makes from the result. The data
 * is a four-byte big-endian count, then for each string a two-byte big-endian byte length and that
 * many bytes of modified UTF-8. Good tables, damaged tables and the wording of the messages are
 * covered in turn, with no file on disk involved.
 */
#include "runtime/constants_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::u16string>;

// The unit 0 is built with the count constructor because a plain literal would be read as ending
// at its first zero.
const std::u16string kZeroAndEAcute = std::u16string(1, u'\0') + u"\u00E9";

// Written out by hand: count 3, then "", "Hi", and unit 0 followed by U+00E9.
const Bytes kThreeStrings = {
    0x00, 0x00, 0x00, 0x03,                    // count
    0x00, 0x00,                                // ""
    0x00, 0x02, 0x48, 0x69,                    // "Hi"
    0x00, 0x04, 0xC0, 0x80, 0xC3, 0xA9,        // U+0000 U+00E9
};

TEST(ConstantsFile, ReadsTheTableInOrder) {
  Strings strings;
  ConstantsFileResult result = ReadConstantsFile(kThreeStrings.data(), kThreeStrings.size(),
                                                 &strings);
  EXPECT_EQ(result.status, ConstantsFileStatus::kOk);
  EXPECT_EQ(result.declaredCount, 3);
  EXPECT_EQ(result.stringsRead, 3);
  // 4 bytes of count plus entries of 2, 4 and 6 bytes make 16, the whole array.
  EXPECT_EQ(result.bytesUsed, kThreeStrings.size());
  EXPECT_EQ(strings, (Strings{u"", u"Hi", kZeroAndEAcute}));
  EXPECT_EQ(DescribeConstantsFile(result), "3 strings read");
}

TEST(ConstantsFile, TrailingBytesAreLeftToTheCaller) {
  Bytes data = {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xEE};
  Strings strings;
  ConstantsFileResult result = ReadConstantsFile(data.data(), data.size(), &strings);
  EXPECT_EQ(result.status, ConstantsFileStatus::kOk);
  // Four bytes of count and two of a zero length; the 0xEE at offset 6 stays unread.
  EXPECT_EQ(result.bytesUsed, 6u);
  EXPECT_EQ(strings, Strings{u""});
}

struct DamagedCase {
  const char* what;
  Bytes data;
  ConstantsFileStatus status;
  int32_t stringsRead;
  // For a truncated entry this is where its length field starts, even if the length itself is
  // whole: "string bytes cut" expects 4, not 6. For malformed text it is the offending byte
  // itself, past the length field.
  size_t faultOffset;
  // Sized by the declared count, but by no more than the bytes after the count could hold at two
  // per entry. "byte count cut" declares 2 with 3 bytes left, so one entry is expected.
  Strings table;  // the fallback the game then runs with
};

TEST(ConstantsFile, DamagedFilesKeepWhatWasReadAndBlankTheRest) {
  const DamagedCase cases[] = {
      {"empty file", {}, ConstantsFileStatus::kNoCount, 0, 0, {}},
      {"short count", {0x00, 0x00, 0x01}, ConstantsFileStatus::kNoCount, 0, 0, {}},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x00}, ConstantsFileStatus::kNegativeCount,
       0, 0, {}},
      {"count above the strings present",
       {0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x48, 0x69},
       ConstantsFileStatus::kTruncated, 2, 10, {u"", u"Hi", u""}},
      // 7 bytes can hold at most one string: a huge count allocates nothing more.
      {"huge count", {0x7F, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x41}, ConstantsFileStatus::kTruncated,
       1, 7, {u"A"}},
      {"string bytes cut", {0x00, 0x00, 0x00, 0x01, 0x00, 0x05, 0x41, 0x42},
       ConstantsFileStatus::kTruncated, 0, 4, {u""}},
      {"byte count cut", {0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00},
       ConstantsFileStatus::kTruncated, 1, 6, {u""}},
      {"lone continuation byte",
       {0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x41, 0x00, 0x01, 0x80},
       ConstantsFileStatus::kMalformed, 1, 9, {u"A", u""}},
      {"four-byte form", {0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0xF0, 0x9F, 0x98, 0x80},
       ConstantsFileStatus::kMalformed, 0, 6, {u""}},
  };
  for (const DamagedCase& c : cases) {
    // The old entry must vanish in every row, including those where no count could be read.
    Strings strings = {u"stale"};
    ConstantsFileResult result = ReadConstantsFile(c.data.data(), c.data.size(), &strings);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.stringsRead, c.stringsRead) << c.what;
    EXPECT_EQ(result.faultOffset, c.faultOffset) << c.what;
    EXPECT_EQ(strings, c.table) << c.what;
  }
}

TEST(ConstantsFile, DescriptionsNameTheFault) {
  Bytes truncated = {0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x48, 0x69};
  Strings strings;
  ConstantsFileResult result = ReadConstantsFile(truncated.data(), truncated.size(), &strings);
  // The index is zero-based, so with two strings read the failing one is constant 2.
  EXPECT_EQ(DescribeConstantsFile(result),
            "constant 2 of 3 runs past the end of the data at byte 10; 2 strings read, the rest "
            "are empty");

  Bytes malformed = {0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x80};
  result = ReadConstantsFile(malformed.data(), malformed.size(), &strings);
  EXPECT_EQ(DescribeConstantsFile(result),
            "constant 0 of 1 is not modified UTF-8 at byte 6; 0 strings read, the rest are empty");

  // The lowest 32-bit value, which has no positive counterpart, must still print with its sign.
  Bytes negative = {0x80, 0x00, 0x00, 0x00};
  result = ReadConstantsFile(negative.data(), negative.size(), &strings);
  EXPECT_EQ(DescribeConstantsFile(result), "negative count -2147483648; the table is empty");

  // A null pointer with size 0 is accepted as input and reported like a short count.
  result = ReadConstantsFile(nullptr, 0, &strings);
  EXPECT_EQ(DescribeConstantsFile(result), "file too short for its count; the table is empty");
}

}  // namespace
