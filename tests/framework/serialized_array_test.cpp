// Serialized arrays written out by hand from the format, one case per type
// code family, and the damaged forms that must end in a logged null: cut
// data (which the format alone would turn into endless recursion), nesting
// past 16 levels, counts beyond the data and arrays running past their pack
// entry.

#include "pack_test_support.h"

namespace pack_test {
namespace {

class SerializedArrayTest : public PackTest {
 protected:
  // readArray over `bytes`; *consumed gets the bytes it counted.
  std::string Read(const ByteVector& bytes, int32_t* consumed = nullptr) {
    S().streamByteCount = 0;
    Object* array = Value(CvLib::readArray(StreamOf(bytes)));
    EXPECT_EQ(stream_test::TakePending(), stream_test::kNothingPending);
    if (consumed) *consumed = S().streamByteCount;
    return Describe(array);
  }
};

TEST_F(SerializedArrayTest, EveryTypeCodeFamily) {
  struct Case {
    ByteVector bytes;
    const char* expected;
  };
  const Case cases[] = {
      {{0x00, 0x03, 0x01, 0xFF, 0x7F}, "byte[1,-1,127]"},
      {{0x00, 0x00}, "byte[]"},
      {{0x08, 0x02, 0x00, 0x05, 0x06}, "byte[5,6]"},             // 16-bit count
      {{0x30, 0x01, 0x05}, "byte[5]"},                           // width code means nothing for byte[]
      {{0x01, 0x02, 0xFF, 0x7F}, "short[-1,127]"},               // one signed byte each
      {{0x11, 0x01, 0xFF, 0xFF}, "short[-1]"},
      {{0x19, 0x01, 0x00, 0x34, 0x12}, "short[4660]"},
      {{0xF1, 0x01, 0x00, 0x80}, "short[-32768]"},              // any width code >= 1: 16 bits
      {{0x02, 0x02, 0xFF, 0x7F}, "int[-1,127]"},
      {{0x0A, 0x02, 0x00, 0x80, 0x7F}, "int[-128,127]"},         // byte elements, 16-bit count
      {{0x12, 0x02, 0xFF, 0xFF, 0x00, 0x80}, "int[-1,-32768]"},
      {{0x1A, 0x01, 0x00, 0xFF, 0x7F}, "int[32767]"},
      {{0x22, 0x01, 0x78, 0x56, 0x34, 0x12}, "int[305419896]"},
      {{0x2A, 0x01, 0x00, 0x01, 0x00, 0x00, 0x80}, "int[-2147483647]"},
      {{0xF2, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}, "int[-1]"},         // width codes 2..15: 32 bits
      {{0x03, 0x02, 0x00, 0x01, 0x05, 0x02, 0x01, 0xFF}, "Object[byte[5],int[-1]]"},
      {{0x0B, 0x01, 0x00, 0x03, 0x00}, "Object[Object[]]"},
      {{0x04, 0x00}, "Object[]"},
      {{0x05, 0x01, 0x11, 0x00}, "Object[short[]]"},
      {{0x06, 0x01, 0x07, 0x00}, "Object[Object[]]"},
      {{0xFF, 0x01, 0x00, 0x00, 0x01, 0x09}, "Object[byte[9]]"},
  };
  for (const Case& c : cases) {
    int32_t consumed = 0;
    EXPECT_EQ(Read(c.bytes, &consumed), c.expected);
    EXPECT_EQ(consumed, static_cast<int32_t>(c.bytes.size())) << c.expected;
  }
  EXPECT_EQ(Read({0x00, 0x01, 0x05, 0x99}), "byte[5]") << "what follows is not read";
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(SerializedArrayTest, CutArraysEndInNull) {
  const ByteVector whole = {0x03, 0x02, 0x00, 0x01, 0x05, 0x12, 0x01, 0xFF, 0xFF};
  EXPECT_EQ(Read(whole), "Object[byte[5],int[-1]]");
  for (size_t n = 0; n < whole.size(); ++n) {
    ByteVector cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(Read(cut), "null") << n << " bytes";
    EXPECT_EQ(log.Take(), Lines{"readArray: data end inside an array"}) << n << " bytes";
  }
  // A wide Object[] whose elements run out: one read of the end, not 16384.
  EXPECT_EQ(Read({0x0B, 0x00, 0x40, 0x00, 0x00}), "null");
  EXPECT_EQ(log.Take(), Lines{"readArray: data end inside an array"});
}

TEST_F(SerializedArrayTest, NestingStopsAtSixteenLevels) {
  auto nested = [](int32_t levels) {
    ByteVector bytes;
    for (int32_t i = 1; i < levels; ++i) bytes.insert(bytes.end(), {0x03, 0x01});
    bytes.insert(bytes.end(), {0x00, 0x00});
    return bytes;
  };
  EXPECT_EQ(Read(nested(16)).substr(0, 7), "Object[");
  EXPECT_EQ(log.Take(), Lines{});
  EXPECT_EQ(Read(nested(17)), "null");
  EXPECT_EQ(log.Take(), Lines{"readArray: arrays nest deeper than 16 levels"});
}

TEST_F(SerializedArrayTest, ExceptionOfTheStreamGivesNull) {
  auto* in = New<stream_test::ScriptedInputStream>();
  in->Script({0x02, 0x02, 0x01, 0x02});
  in->m_throwAt = 2;
  in->m_throwClass = k_java_io_IOException;
  EXPECT_EQ(Describe(Value(CvLib::readArray(in))), "null");
  EXPECT_EQ(stream_test::TakePending(), stream_test::kNothingPending) << "the Exception is dropped";
}

// Entry 0 = type 0 and an int[] claiming 5 one-byte elements of which it
// holds 2; entry 1 = type 0 and byte[3] {3, 4, 5}; entry 2 empty. N 3, P 1:
// data from 0x16.
const ByteVector kArrays = {0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00,
                            0x1B, 0x00, 0x00, 0x00, 0x21, 0x00, 0x00, 0x00, 0x21, 0x00,
                            0x00, 0x00, 0x00, 0x02, 0x05, 0x01, 0x02, 0x00, 0x00, 0x03,
                            0x03, 0x04, 0x05};

TEST_F(SerializedArrayTest, PackArraysStayInsideTheirEntry) {
  PutArchive({{"arrays", kArrays}});
  Open("arrays");
  EXPECT_EQ(Describe(Value(CvLib::readPackArray(1))), "byte[3,4,5]");
  EXPECT_EQ(S().packPosition, 0x21);
  EXPECT_EQ(Describe(Value(CvLib::readPackArray(0))), "null");
  EXPECT_EQ(log.Take(), Lines{"readArray: an array's count runs past its data"});
  EXPECT_EQ(Describe(Value(CvLib::readPackArray(2))), "null") << "an empty entry holds no array";
  EXPECT_EQ(log.Take(), Lines{});
  EXPECT_EQ(Describe(Value(CvLib::readPackArray(1))), "byte[3,4,5]");
}

}  // namespace
}  // namespace pack_test
