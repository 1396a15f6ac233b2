// Plain-byte descriptions (.bytes): the bytes they list in order, and the
// file and line of every record the writer refuses.

#include <gtest/gtest.h>

#include "tools/archive_builder/formats/byte_list_entries.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Signed and unsigned spellings of a value share one range, so -1 and 255 both give 0xFF, and -2
// and 65535 give FE FF and FF FF. A u16 is stored low byte first: 20 becomes 14 00. A fill count
// of 0 is accepted and adds nothing, and the last row mixes a comment, a blank line and a CRLF
// ending with records.
TEST(ByteList, ListsTheBytesInOrder) {
  const struct {
    const char* source;
    Bytes bytes;
  } cases[] = {
      {"u8 1 255 -1 0x7F\n", {0x01, 0xFF, 0xFF, 0x7F}},
      {"u16 20 18\n", {0x14, 0x00, 0x12, 0x00}},
      {"u16 -2 65535 0x1234\n", {0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12}},
      {"fill 3 0xAA\n", {0xAA, 0xAA, 0xAA}},
      {"fill 0 1\n", {}},
      {"# a comment\n\nu8 5\r\nfill 2 -128\nu16 1\n", {0x05, 0x80, 0x80, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    Diagnostics d;
    Bytes bytes;
    EXPECT_TRUE(ParseByteList(c.source, "t.bytes", &bytes, &d)) << c.source << d.Text();
    EXPECT_EQ(bytes, c.bytes) << c.source;
  }
}

TEST(ByteList, RefusesWithTheLine) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"u8 1\nu8 256\n", "t.bytes:2: error: u8 value 256 is outside -128..255"},
      {"u16 65536\n", "t.bytes:1: error: u16 value 65536 is outside -32768..65535"},
      {"u8 two\n", "t.bytes:1: error: u8 value two is outside -128..255"},
      {"fill 70000 0\n", "t.bytes:1: error: fill takes a count (0..65535) and one byte value (-128..255)"},
      {"fill 2\n", "t.bytes:1: error: fill takes a count (0..65535) and one byte value (-128..255)"},
      {"fill 2 0 0\n", "t.bytes:1: error: fill takes a count (0..65535) and one byte value (-128..255)"},
      {"s32 1\n", "t.bytes:1: error: a record is u8 VALUE ..., u16 VALUE ... or fill COUNT VALUE"},
  };
  for (const auto& c : cases) {
    Diagnostics d;
    Bytes bytes;
    EXPECT_FALSE(ParseByteList(c.source, "t.bytes", &bytes, &d)) << c.source;
    // The whole text is compared, so a second message after the expected one would fail the row
    // too.
    EXPECT_EQ(d.Text(), std::string(c.message) + "\n") << c.source;
  }
}

}  // namespace
