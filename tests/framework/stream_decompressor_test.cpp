// The stream decompressor through CvLib::lzmaDecode. Its fixtures are of two
// kinds: streams worked out by hand from the range coder's arithmetic, and
// streams made by an independent encoder of raw LZMA data (no header, the
// properties as given), each with the plain bytes it was made from: the short
// ones below, the longer ones in fixtures/lzma/ (made by the script there).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/cvlib.h"
#include "framework/lzma_decoder.h"
#include "runtime/managed_test_support.h"

namespace {

using managed_test::Contents;
using managed_test::Lines;
using ByteVector = std::vector<uint8_t>;

// "abcabcabcabd abcabcabcabd the cat sat on the mat; the cat sat on the hat."
// with lc 3, lp 0, pb 2: literals, matches, repeated matches and literals
// after matches; the stream ends with its end marker.
const char kTextPlain[] = "abcabcabcabd abcabcabcabd the cat sat on the mat; the cat sat on the hat.";
const ByteVector kTextStream = {
    0x00, 0x30, 0x98, 0x88, 0xa7, 0x50, 0xd1, 0x3a, 0xea, 0xd4, 0x3a, 0xba, 0xb3, 0xbd,
    0x6c, 0xea, 0x89, 0x07, 0xcf, 0x38, 0xf6, 0x9f, 0xde, 0x6e, 0x0b, 0x58, 0xd4, 0xbb,
    0x5e, 0x5e, 0x11, 0x91, 0xb7, 0x15, 0x0b, 0x21, 0x8d, 0xff, 0xfe, 0x73, 0xf8, 0x00};

// 'A'..'Z', 300 zero bytes, 'A'..'Z' again (a distance of 326, coded with
// direct and aligned bits), then 'Z'..'A'; lc 0, lp 2, pb 0.
ByteVector FarPlain() {
  ByteVector b;
  for (uint8_t c = 'A'; c <= 'Z'; ++c) b.push_back(c);
  b.resize(b.size() + 300, 0);
  for (uint8_t c = 'A'; c <= 'Z'; ++c) b.push_back(c);
  for (uint8_t c = 'Z'; c >= 'A'; --c) b.push_back(c);
  return b;
}
const ByteVector kFarStream = {
    0x00, 0x20, 0x91, 0x09, 0x30, 0x1b, 0x02, 0xe5, 0x6b, 0x7c, 0x60, 0x0e, 0x63, 0xb1,
    0xc2, 0xe9, 0xc8, 0xad, 0x15, 0x07, 0xa7, 0x21, 0x4c, 0xf3, 0xa5, 0x5e, 0xfa, 0x79,
    0x48, 0x3e, 0xa1, 0x0a, 0x03, 0xda, 0x37, 0xb8, 0xff, 0x65, 0xb0, 0x97, 0xb6, 0xf4,
    0x89, 0xe2, 0xa4, 0xb5, 0xd6, 0x64, 0x51, 0x85, 0x76, 0x9b, 0x62, 0x8d, 0x07, 0x40,
    0x06, 0x8d, 0x3c, 0x3e, 0xdb, 0x5d, 0x88, 0x81, 0xff, 0xfd, 0xa4, 0x42, 0x40};

// By hand: a code of 0 stays below every bound, so every bit reads 0: each
// symbol is a literal of eight 0 bits. Enough zeros that no read runs past
// the end.
const ByteVector kZeroStream(5 + 32, 0);
// By hand: a code one below the range stays so after every bit (both shrink
// by the bound) and after every normalisation that shifts in 0xFF, which is
// also what reads past the end give: every bit reads 1. The first symbol is
// then a repeated match (is-match, is-rep, and the three rep selectors all
// 1) at position 0, where no output lies behind it.
const ByteVector kOnesStream = {0x00, 0xFF, 0xFF, 0xFF, 0xFE};

constexpr int32_t kProbCapacity = 2 * (1846 + 768 * 8);  // lc + lp = 3

class StreamDecompressorTest : public managed_test::ManagedTest {
 protected:
  static constexpr int32_t kHeapBytes = 8 << 20;

  void SetUp() override {
    rt = std::make_unique<managed_test::ManagedRuntime>(kHeapBytes, kHeapBytes);
    m_statics.ListReferenceSlots(m_slots);
    rt->manager.SetStaticReferenceTable(m_slots, CvLib_Statics::kReferenceCount);
    BoundStatics<CvLib_Statics>::Bind(&m_statics);
    m_statics.SetInitialScalars();
  }
  void TearDown() override {
    BoundStatics<CvLib_Statics>::Bind(nullptr);
    rt->manager.SetStaticReferenceTable(nullptr, 0);
    ManagedTest::TearDown();
  }

  ByteArray* Decode(const ByteVector& stream, int32_t outSize, int32_t lc = 3, int32_t lp = 0, int32_t pb = 2,
                    int32_t probCapacity = kProbCapacity) {
    ByteArray* in = NewByteArray(static_cast<int32_t>(stream.size()));
    for (size_t i = 0; i < stream.size(); ++i) in->Set(static_cast<int32_t>(i), static_cast<int8_t>(stream[i]));
    return CvLib::lzmaDecode(probCapacity, lc, lp, pb, in, outSize);
  }

  CvLib_Statics m_statics{};
  Object** m_slots[CvLib_Statics::kReferenceCount] = {};
};

ByteVector Plain(const char* text) { return ByteVector(text, text + std::char_traits<char>::length(text)); }

ByteVector FixtureFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "fixtures" / "lzma" / name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(StreamDecompressorTest, DecodesStreamsOfEveryKindOfSymbol) {
  struct Case {
    const char* name;
    ByteVector stream;
    ByteVector plain;
    int32_t lc, lp, pb;
  };
  const Case cases[] = {
      {"text", kTextStream, Plain(kTextPlain), 3, 0, 2},
      {"far match", kFarStream, FarPlain(), 0, 2, 0},
      {"zeros by hand", kZeroStream, ByteVector(12, 0), 3, 0, 2},
      // Long matches, every repeated-match slot, distances far back.
      {"words", FixtureFile("words_lc3_lp0_pb2.lzma"), FixtureFile("words_lc3_lp0_pb2.plain"), 3, 0, 2},
      {"words, position bits", FixtureFile("words_lc0_lp4_pb4.lzma"), FixtureFile("words_lc0_lp4_pb4.plain"), 0, 4,
       4},
      {"copies from the older repeated slots", FixtureFile("copies_lc3_lp0_pb2.lzma"),
       FixtureFile("copies_lc3_lp0_pb2.plain"), 3, 0, 2},
      {"bytes, wide literal context", FixtureFile("bytes_lc4_lp0_pb0.lzma"), FixtureFile("bytes_lc4_lp0_pb0.plain"), 4,
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t capacity = 2 * (1846 + (768 << (c.lc + c.lp)));
    ByteArray* out = Decode(c.stream, static_cast<int32_t>(c.plain.size()), c.lc, c.lp, c.pb, capacity);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Contents(out), c.plain);
    EXPECT_EQ(m_statics.lzmaOutput, out);
    EXPECT_EQ(m_statics.lzmaEnd, 0);
    EXPECT_LE(m_statics.lzmaInputPosition, static_cast<int32_t>(c.stream.size()));
    EXPECT_EQ(m_statics.lzmaInputLength, static_cast<int32_t>(c.stream.size()));
  }
}

TEST_F(StreamDecompressorTest, StopsAtTheOutputSizeWithinAMatch) {
  // Byte 5 lies inside the first match ("abcabcabc" from distance 3).
  ByteArray* out = Decode(kTextStream, 5);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Contents(out), Plain("abcab"));
}

TEST_F(StreamDecompressorTest, RefusesMatchesReachingBeforeTheOutput) {
  // The hand-made stream's first symbol is a match with nothing behind it.
  EXPECT_EQ(Decode(kOnesStream, 4), nullptr);
  EXPECT_EQ(log.Take(), managed_test::Logged({"lzmaDecode: a match reaches before the start of the output at byte 0"}));
  // Reading on past the end of the input gave 0xFF and set the flag.
  EXPECT_EQ(m_statics.lzmaEnd, 1);
  EXPECT_EQ(m_statics.lzmaInputPosition, 5);

  // Without an end-of-stream test the end marker is read as a match of a
  // distance beyond any output: refused, with what came before it kept.
  const ByteVector plain = Plain(kTextPlain);
  EXPECT_EQ(Decode(kTextStream, static_cast<int32_t>(plain.size()) + 4), nullptr);
  EXPECT_EQ(log.Take(), managed_test::Logged({"lzmaDecode: a match reaches before the start of the output at byte 73"}));
  ByteVector kept = Contents(m_statics.lzmaOutput);
  ASSERT_EQ(kept.size(), plain.size() + 4);
  EXPECT_EQ(ByteVector(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(plain.size())), plain);
}

TEST_F(StreamDecompressorTest, ACutStreamReadsOnAsIfFilledWithFF) {
  ByteVector cut(kTextStream.begin(), kTextStream.begin() + 20);
  ByteVector filled = cut;
  filled.resize(400, 0xFF);
  ByteArray* fromFilled = Decode(filled, 73);
  ByteVector expected = fromFilled ? Contents(fromFilled) : ByteVector{};
  Lines filledLines = log.Take();
  ByteArray* fromCut = Decode(cut, 73);
  EXPECT_EQ(fromCut ? Contents(fromCut) : ByteVector{}, expected);
  EXPECT_EQ(log.Take(), filledLines);
  EXPECT_EQ(m_statics.lzmaEnd, 1);
  EXPECT_EQ(m_statics.lzmaInputPosition, 20);
}

TEST_F(StreamDecompressorTest, WritesNothingWithoutRoomOrWithBadArguments) {
  struct Case {
    const char* name;
    int32_t probCapacity, lc, lp, pb, outSize;
    bool nullInput;
    const char* line;
  };
  const Case cases[] = {
      {"one byte short", kProbCapacity - 1, 3, 0, 2, 8, false,
       "lzmaDecode: room for 15979 probability bytes, 15980 needed"},
      {"lc 9", 1 << 30, 9, 0, 2, 8, false, "lzmaDecode: properties lc 9, lp 0, pb 2 out of range"},
      {"lp 5", 1 << 30, 0, 5, 2, 8, false, "lzmaDecode: properties lc 0, lp 5, pb 2 out of range"},
      {"pb 5", 1 << 30, 0, 0, 5, 8, false, "lzmaDecode: properties lc 0, lp 0, pb 5 out of range"},
      {"negative lc", 1 << 30, -1, 0, 2, 8, false, "lzmaDecode: properties lc -1, lp 0, pb 2 out of range"},
      {"negative size", kProbCapacity, 3, 0, 2, -1, false, "lzmaDecode: negative output size"},
      {"no input", kProbCapacity, 3, 0, 2, 8, true, "lzmaDecode: no input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteArray* in = c.nullInput ? nullptr : NewByteArray(16);
    EXPECT_EQ(CvLib::lzmaDecode(c.probCapacity, c.lc, c.lp, c.pb, in, c.outSize), nullptr);
    EXPECT_EQ(m_statics.lzmaOutput, nullptr);
    EXPECT_EQ(m_statics.lzmaProbs, nullptr);
    EXPECT_EQ(log.Take(), managed_test::Logged({c.line}));
  }
  // Exactly two bytes per probability is enough; every probability starts
  // at 1024 (the zero stream moves only those it reads).
  ASSERT_NE(Decode(kZeroStream, 1, 3, 0, 2, kProbCapacity), nullptr);
  ASSERT_EQ(m_statics.lzmaProbs->Length(), kProbCapacity / 2);
  EXPECT_EQ(m_statics.lzmaProbs->Get(kProbCapacity / 2 - 1), 1024);
}

}  // namespace
