// DataInputStream and DataOutputStream: big-endian numbers and modified UTF-8
// in both directions, checked against bytes written out by hand.

#include "classlib/java_io/byte_array_input_stream.h"
#include "classlib/java_io/byte_array_output_stream.h"
#include "classlib/java_io/data_input_stream.h"
#include "classlib/java_io/data_output_stream.h"
#include "stream_test_support.h"

namespace stream_test {
namespace {

using DataStreamTest = StreamTest;

// Runs the two data streams over byte arrays in memory, over a scripted input that gives short
// reads or throws, and over an output that throws at a chosen call. Reader tests feed literal
// bytes through ReaderOver; writer tests compare what Sink collected, fetched by Written, with
// literal bytes. An error shared by reader and writer therefore can't cancel out, as it could in
// the single round trip. A failing call leaves its exception pending, and TakePending both reports
// and clears it, so it has to follow the call under test before the next one starts.
java_io_DataInputStream* ReaderOver(const ByteVector& bytes) {
  ByteArray* b = BytesOf(bytes);
  return NewDataInputStream(NewByteArrayInputStream(b));
}

// ---- typed readers

enum class Reader { kBoolean, kByte, kUnsignedByte, kShort, kUnsignedShort, kChar, kInt, kLong };

// The name only labels failures. The width is the number of bytes one complete value takes, from
// which the end-of-stream test derives an input that is one byte short.
struct ReaderInfo {
  Reader reader;
  const char* name;
  int32_t width;
};
// The rows must stand in the order of the enumerators, because the big-endian test uses the
// enumerator's value as the index. For example kChar is 5 and finds the sixth row, readChar. A
// reader added to the middle of just one of the two lists would put wrong names on failures.
constexpr ReaderInfo kReaders[] = {
    {Reader::kBoolean, "readBoolean", 1},   {Reader::kByte, "readByte", 1},
    {Reader::kUnsignedByte, "readUnsignedByte", 1}, {Reader::kShort, "readShort", 2},
    {Reader::kUnsignedShort, "readUnsignedShort", 2}, {Reader::kChar, "readChar", 2},
    {Reader::kInt, "readInt", 4},           {Reader::kLong, "readLong", 8},
};

// Widens each result to 64 bits so that one table can hold the expectations for all the readers.
// The sign survives this: the bytes FF FE come back as -2 from readShort but as 65534 from
// readUnsignedShort. An exception stays pending for the caller to take.
int64_t Read(java_io_DataInputStream* in, Reader reader) {
  switch (reader) {
    case Reader::kBoolean: return Value(in->readBoolean());
    case Reader::kByte: return Value(in->readByte());
    case Reader::kUnsignedByte: return Value(in->readUnsignedByte());
    case Reader::kShort: return Value(in->readShort());
    case Reader::kUnsignedShort: return Value(in->readUnsignedShort());
    case Reader::kChar: return Value(in->readChar());
    case Reader::kInt: return Value(in->readInt());
    case Reader::kLong: return Value(in->readLong());
  }
  // Reached only by a value outside the enumeration, since each enumerator returns from the
  // switch.
  return 0;
}

// The bytes hold the value alone, and the test appends the one that follows it. The expected
// number is already sign- or zero-extended to 64 bits, as Read returns it.
struct ReadCase {
  Reader reader;
  ByteVector bytes;
  int64_t expected;
};

TEST_F(DataStreamTest, TypedReadersAreBigEndian) {
  // The first byte is the highest: 12 34 gives 0x12 * 256 + 0x34 = 0x1234. A boolean is true for a
  // byte other than 0, so 0x80 gives 1. The long 0x1FFFFFFFF guards the joining of two halves: a
  // low half taken as a signed -1 and added to 1 << 32 would give 0xFFFFFFFF instead.
  const ReadCase cases[] = {
      {Reader::kBoolean, {0x00}, 0},
      {Reader::kBoolean, {0x01}, 1},
      {Reader::kBoolean, {0x80}, 1},
      {Reader::kByte, {0xFF}, -1},
      {Reader::kByte, {0x7F}, 127},
      {Reader::kByte, {0x80}, -128},
      {Reader::kUnsignedByte, {0xFF}, 255},
      {Reader::kShort, {0xFF, 0xFE}, -2},
      {Reader::kShort, {0x80, 0x00}, -32768},
      {Reader::kShort, {0x12, 0x34}, 0x1234},
      {Reader::kUnsignedShort, {0xFF, 0xFE}, 65534},
      {Reader::kChar, {0xFF, 0xFE}, 0xFFFE},
      {Reader::kChar, {0x00, 0x41}, 'A'},
      {Reader::kInt, {0x00, 0x00, 0x01, 0x00}, 256},
      {Reader::kInt, {0x80, 0x00, 0x00, 0x00}, INT32_MIN},
      {Reader::kInt, {0xFF, 0xFF, 0xFF, 0xFF}, -1},
      {Reader::kInt, {0x01, 0x02, 0x03, 0x04}, 0x01020304},
      {Reader::kLong, {0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}, 0x1FFFFFFFFll},
      {Reader::kLong, {0x80, 0, 0, 0, 0, 0, 0, 0}, INT64_MIN},
      {Reader::kLong, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -1},
      {Reader::kLong, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 0x0102030405060708ll},
  };
  for (const ReadCase& c : cases) {
    ByteVector bytes = c.bytes;
    bytes.push_back(0x5A);  // the next value: only the width is consumed
    java_io_DataInputStream* in = ReaderOver(bytes);
    EXPECT_EQ(Read(in, c.reader), c.expected) << kReaders[static_cast<int>(c.reader)].name;
    EXPECT_EQ(TakePending(), kNothingPending);
    // Reading the extra byte back shows the position: a reader that took too few bytes would leave
    // part of its own value here, and one that took too many would have swallowed 0x5A.
    EXPECT_EQ(Value(in->readUnsignedByte()), 0x5A) << kReaders[static_cast<int>(c.reader)].name;
  }
}

TEST_F(DataStreamTest, EveryReaderThrowsEOFWhenOneByteIsMissing) {
  for (const ReaderInfo& info : kReaders) {
    // For the one-byte readers this is an empty stream, for readLong it is seven bytes. The end is
    // thus met at the last byte of the value, after the earlier ones were read successfully.
    java_io_DataInputStream* in = ReaderOver(ByteVector(static_cast<size_t>(info.width - 1), 0x11));
    Read(in, info.reader);
    EXPECT_EQ(TakePending(), k_java_io_EOFException) << info.name;
  }
}

TEST_F(DataStreamTest, ExceptionOfTheWrappedStreamPassesUnchanged) {
  ScriptedInputStream* source = NewScriptedInputStream({1, 2, 3, 4});
  // The index of the throwing read counts from 0: reads 0 and 1 deliver 1 and 2, and read 2
  // throws. The throwing read is counted too, which makes m_reads 3; a readInt that carried on
  // would bring it to 4.
  source->m_throwAt = 2;
  java_io_DataInputStream* in = NewDataInputStream(source);
  Value(in->readInt());
  EXPECT_EQ(TakePending(), k_java_io_IOException);
  // The reads after the throwing one were not made.
  EXPECT_EQ(source->m_reads, 3);
}

TEST_F(DataStreamTest, NullWrappedStreamThrowsNullPointer) {
  // A missing source is reported when a read needs it. Both the plain read and a typed one have to
  // throw, while markSupported answers false.
  java_io_DataInputStream* in = NewDataInputStream(nullptr);
  Value(in->read());
  EXPECT_EQ(TakePending(), k_java_lang_NullPointerException);
  Value(in->readInt());
  EXPECT_EQ(TakePending(), k_java_lang_NullPointerException);
  EXPECT_FALSE(in->markSupported());
}

// ---- blocks

TEST_F(DataStreamTest, ReadFullyCollectsShortReads) {
  // One byte per read: readFully has to ask again until the block is full.
  java_io_DataInputStream* in = NewDataInputStream(NewScriptedInputStream({9, 8, 7, 6}));
  // One spare byte at each end of the target: offset 1 and length 3 fill indexes 1 to 3, and the
  // zeros at 0 and 4 show that nothing outside the block was touched.
  ByteArray* b = NewByteArray(5);
  Done(in->readFully(b, 1, 3));
  EXPECT_EQ(TakePending(), kNothingPending);
  EXPECT_EQ(Contents(b), (ByteVector{0, 9, 8, 7, 0}));
}

TEST_F(DataStreamTest, ReadFullyPastTheEndThrowsEOFInsteadOfLooping) {
  // A stream that ends with -1 (the byte-array stream) and one that ends in
  // the middle of its script.
  java_io_DataInputStream* overBytes = ReaderOver({1, 2, 3});
  ByteArray* b = NewByteArray(4);
  Done(overBytes->readFully(b));
  EXPECT_EQ(TakePending(), k_java_io_EOFException);
  // The bytes that arrived before the end stay in the array, and the slot that got none keeps its
  // 0. The exception does not undo a partial fill.
  EXPECT_EQ(Contents(b), (ByteVector{1, 2, 3, 0}));

  // The 6 stands behind the -1, so readFully has to give up at the first -1 rather than ask again.
  // Adding the -1 to its count as if it were a length could keep such a loop running.
  java_io_DataInputStream* scripted = NewDataInputStream(NewScriptedInputStream({5, -1, 6}));
  Done(scripted->readFully(b, 0, 3));
  EXPECT_EQ(TakePending(), k_java_io_EOFException);
}

TEST_F(DataStreamTest, SkipBytesStopsAtTheEnd) {
  java_io_DataInputStream* in = ReaderOver({1, 2, 3, 4, 5});
  EXPECT_EQ(Value(in->skipBytes(2)), 2);
  EXPECT_EQ(Value(in->readUnsignedByte()), 3);
  // Only 4 and 5 are left at this point, so a request for 10 returns 2. Unlike readFully,
  // skipBytes reports a shortfall through its result.
  EXPECT_EQ(Value(in->skipBytes(10)), 2);
  EXPECT_EQ(Value(in->available()), 0);
}

TEST_F(DataStreamTest, StreamOperationsForwardToTheWrappedStream) {
  ByteArray* data = BytesOf({10, 20, 30, 40});
  java_io_ByteArrayInputStream* source = NewByteArrayInputStream(data);
  java_io_DataInputStream* in = NewDataInputStream(source);
  EXPECT_TRUE(in->markSupported());
  EXPECT_EQ(Value(in->read()), 10);
  // The mark is set at position 1, after the 10. The limit of 0 does not bind this source: two
  // more bytes are read and reset still returns to 1. From there skip(5) can pass only the three
  // remaining bytes, and the next read meets the end.
  in->mark(0);
  ByteArray* b = NewByteArray(2);
  EXPECT_EQ(Value(in->read(b)), 2);
  EXPECT_EQ(Contents(b), (ByteVector{20, 30}));
  EXPECT_EQ(Value(in->available()), 1);
  Done(in->reset());
  EXPECT_EQ(source->pos, 1);
  EXPECT_EQ(Value(in->skip(5)), 3);
  EXPECT_EQ(Value(in->read()), -1);
}

// ---- modified UTF-8 in

struct UtfReadCase {
  const char* what;
  // Includes the two leading bytes that hold the big-endian count. The count is in encoded bytes,
  // not in UTF-16 units.
  ByteVector bytes;
  // Compared only when no exception is expected; the failing rows leave it empty.
  std::u16string expected;
  int32_t exception;  // kNothingPending when the text is expected
};

TEST_F(DataStreamTest, ReadUTFDecodesModifiedUTF8) {
  // Each surrogate is decoded from its own three bytes: ED A0 BD gives 0xD000 + (0x20 << 6) + 0x3D
  // = 0xD83D, and ED B8 80 gives 0xDE00. The failures fall into two kinds. A bad or cut sequence
  // inside the counted bytes is a format error, while a stream that ends before the count is met,
  // or within the count itself, is an end of file.
  const UtfReadCase cases[] = {
      {"empty", {0x00, 0x00}, u"", kNothingPending},
      {"ASCII", {0x00, 0x03, 'a', 'B', '~'}, u"aB~", kNothingPending},
      {"unit 0 as two bytes", {0x00, 0x02, 0xC0, 0x80}, std::u16string(1, u'\0'), kNothingPending},
      {"three-byte over-long 0", {0x00, 0x03, 0xE0, 0x80, 0x80}, std::u16string(1, u'\0'),
       kNothingPending},
      {"two-byte forms", {0x00, 0x04, 0xC2, 0x80, 0xDF, 0xBF}, u"\u0080\u07FF", kNothingPending},
      {"three-byte forms", {0x00, 0x06, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}, u"\u0800\uFFFF",
       kNothingPending},
      {"surrogate pair, each unit alone", {0x00, 0x06, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80},
       u"\U0001F600", kNothingPending},
      {"lone continuation byte", {0x00, 0x01, 0x80}, u"", k_java_io_UTFDataFormatException},
      {"four-byte lead", {0x00, 0x04, 0xF0, 0x9F, 0x98, 0x80}, u"", k_java_io_UTFDataFormatException},
      {"three-byte lead, one byte left", {0x00, 0x02, 0xE4, 0xB8}, u"",
       k_java_io_UTFDataFormatException},
      {"two-byte lead at the end", {0x00, 0x02, 'a', 0xC3}, u"", k_java_io_UTFDataFormatException},
      {"bad continuation", {0x00, 0x02, 0xC3, 0x41}, u"", k_java_io_UTFDataFormatException},
      {"bad second continuation", {0x00, 0x03, 0xE4, 0xB8, 0xC0}, u"",
       k_java_io_UTFDataFormatException},
      {"fewer bytes than the count", {0x00, 0x05, 'a', 'b'}, u"", k_java_io_EOFException},
      {"count cut", {0x00}, u"", k_java_io_EOFException},
  };
  for (const UtfReadCase& c : cases) {
    java_io_DataInputStream* in = ReaderOver(c.bytes);
    String* s = Value(in->readUTF());
    int32_t thrown = TakePending();
    EXPECT_EQ(thrown, c.exception) << c.what;
    if (c.exception == kNothingPending) {
      // Ends the test on a null result, before Text is asked to read it.
      ASSERT_NE(s, nullptr) << c.what;
      EXPECT_EQ(Text(s), c.expected) << c.what;
    }
  }
}

// ---- writers

java_io_ByteArrayOutputStream* Sink() { return NewByteArrayOutputStream(); }

ByteVector Written(java_io_ByteArrayOutputStream* sink) { return Contents(sink->toByteArray()); }

TEST_F(DataStreamTest, TypedWritersAreBigEndian) {
  struct WriteCase {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing; each
    // gets its stream as the argument.
    void (*write)(java_io_DataOutputStream*);
    ByteVector expected;
  };
  // Narrow writers keep the low bits and drop the rest: 0x1FF is written as FF, and 0x12345 as 23
  // 45. writeChars puts out two bytes for each unit with no count in front, so U+20AC becomes 20
  // AC.
  const WriteCase cases[] = {
      {"writeBoolean(true)", [](java_io_DataOutputStream* o) { Done(o->writeBoolean(true)); }, {1}},
      {"writeBoolean(false)", [](java_io_DataOutputStream* o) { Done(o->writeBoolean(false)); }, {0}},
      {"writeByte(0x1FF)", [](java_io_DataOutputStream* o) { Done(o->writeByte(0x1FF)); }, {0xFF}},
      {"writeShort(-2)", [](java_io_DataOutputStream* o) { Done(o->writeShort(-2)); }, {0xFF, 0xFE}},
      {"writeShort(0x12345)", [](java_io_DataOutputStream* o) { Done(o->writeShort(0x12345)); },
       {0x23, 0x45}},
      {"writeChar(0xABCD)", [](java_io_DataOutputStream* o) { Done(o->writeChar(0xABCD)); },
       {0xAB, 0xCD}},
      {"writeInt(0x01020304)", [](java_io_DataOutputStream* o) { Done(o->writeInt(0x01020304)); },
       {1, 2, 3, 4}},
      {"writeInt(INT32_MIN)", [](java_io_DataOutputStream* o) { Done(o->writeInt(INT32_MIN)); },
       {0x80, 0, 0, 0}},
      {"writeLong(0x1FFFFFFFF)",
       [](java_io_DataOutputStream* o) { Done(o->writeLong(0x1FFFFFFFFll)); },
       {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"writeLong(-2)", [](java_io_DataOutputStream* o) { Done(o->writeLong(-2)); },
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
      {"writeChars", [](java_io_DataOutputStream* o) { Done(o->writeChars(Str(u"A\u20AC"))); },
       {0x00, 0x41, 0x20, 0xAC}},
  };
  for (const WriteCase& c : cases) {
    java_io_ByteArrayOutputStream* sink = Sink();
    java_io_DataOutputStream* out = NewDataOutputStream(sink);
    c.write(out);
    EXPECT_EQ(TakePending(), kNothingPending) << c.what;
    EXPECT_EQ(Written(sink), c.expected) << c.what;
  }
}

TEST_F(DataStreamTest, NumbersSurviveARoundTrip) {
  java_io_ByteArrayOutputStream* sink = Sink();
  java_io_DataOutputStream* out = NewDataOutputStream(sink);
  Done(out->writeShort(-12345));
  Done(out->writeInt(-987654321));
  Done(out->writeLong(INT64_MIN + 7));
  // The length is given because the text contains a unit 0. Without it the string would end after
  // three units, and the two-byte form of 0 would drop out of the round trip.
  const std::u16string text(u"h\u00E9\u4E2D\0x", 5);
  Done(out->writeUTF(Str(text)));
  java_io_DataInputStream* in = NewDataInputStream(NewByteArrayInputStream(sink->toByteArray()));
  EXPECT_EQ(Value(in->readShort()), -12345);
  EXPECT_EQ(Value(in->readInt()), -987654321);
  EXPECT_EQ(Value(in->readLong()), INT64_MIN + 7);
  EXPECT_EQ(Text(Value(in->readUTF())), text);
  // The end must come exactly here: 2 + 4 + 8 bytes of numbers, the two-byte count, and 1 + 2 + 3
  // + 2 + 1 bytes of text have all been consumed.
  EXPECT_EQ(Value(in->read()), -1);
}

// Units 0x01 to 0x7F take one byte, 0 and 0x80 to 0x7FF take two, and the rest take three. A
// surrogate pair therefore has a count of 6, where standard UTF-8 would use four bytes. Writing 0
// as C0 80 keeps zero bytes out of the encoded text.
TEST_F(DataStreamTest, WriteUTFEncodesEachUnitByItself) {
  struct UtfWriteCase {
    const char* what;
    std::u16string text;
    ByteVector expected;
  };
  const UtfWriteCase cases[] = {
      {"empty", u"", {0x00, 0x00}},
      {"ASCII", u"Az", {0x00, 0x02, 'A', 'z'}},
      {"unit 0", std::u16string(1, u'\0'), {0x00, 0x02, 0xC0, 0x80}},
      {"U+0080 and U+07FF", u"\u0080\u07FF", {0x00, 0x04, 0xC2, 0x80, 0xDF, 0xBF}},
      {"U+0800", u"\u0800", {0x00, 0x03, 0xE0, 0xA0, 0x80}},
      {"U+FFFF", u"\uFFFF", {0x00, 0x03, 0xEF, 0xBF, 0xBF}},
      {"surrogate pair", u"\U0001F600", {0x00, 0x06, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}},
  };
  for (const UtfWriteCase& c : cases) {
    java_io_ByteArrayOutputStream* sink = Sink();
    java_io_DataOutputStream* out = NewDataOutputStream(sink);
    Done(out->writeUTF(Str(c.text)));
    EXPECT_EQ(TakePending(), kNothingPending) << c.what;
    EXPECT_EQ(Written(sink), c.expected) << c.what;
  }
}

TEST_F(DataStreamTest, WriteUTFIsOneBlockWrite) {
  // A stream that throws at its second call: one call for the whole string.
  ThrowingOutputStream* target = NewThrowingOutputStream(1, k_java_io_IOException);
  java_io_DataOutputStream* out = NewDataOutputStream(target);
  Done(out->writeUTF(Str(u"several units")));
  EXPECT_EQ(TakePending(), kNothingPending);
  EXPECT_EQ(target->m_writes, 1);
  // This second string proves that the target really was set to throw. Without it, the check above
  // would also pass with a stream that accepts everything.
  Done(out->writeUTF(Str(u"x")));
  EXPECT_EQ(TakePending(), k_java_io_IOException);
}

TEST_F(DataStreamTest, WriteUTFRefusesMoreThan65535Bytes) {
  struct LimitCase {
    const char* what;
    std::u16string text;
    int32_t exception;
  };
  // The count has 16 bits, so the limit applies to encoded bytes: 21845 * 3 = 65535 still fits,
  // 21846 * 3 = 65538 does not, and 32768 zeros at two bytes each make 65536, one too many.
  const LimitCase cases[] = {
      {"65535 one-byte units", std::u16string(65535, u'a'), kNothingPending},
      {"65536 one-byte units", std::u16string(65536, u'a'), k_java_io_UTFDataFormatException},
      {"21845 three-byte units", std::u16string(21845, u'\u4E2D'), kNothingPending},
      {"21846 three-byte units", std::u16string(21846, u'\u4E2D'), k_java_io_UTFDataFormatException},
      {"32768 units of 0", std::u16string(32768, u'\0'), k_java_io_UTFDataFormatException},
  };
  for (const LimitCase& c : cases) {
    java_io_ByteArrayOutputStream* sink = Sink();
    java_io_DataOutputStream* out = NewDataOutputStream(sink);
    Done(out->writeUTF(Str(c.text)));
    EXPECT_EQ(TakePending(), c.exception) << c.what;
    if (c.exception == kNothingPending) {
      ByteVector bytes = Written(sink);
      // The two bytes of the count come on top of the 65535 bytes of text.
      ASSERT_EQ(bytes.size(), 65537u) << c.what;
      EXPECT_EQ(bytes[0], 0xFF);
      EXPECT_EQ(bytes[1], 0xFF);
    } else {
      // The encoded length has to be known before the first write. A count or part of the text
      // already sent could not be taken back from the wrapped stream.
      EXPECT_EQ(sink->size(), 0) << c.what << ": nothing may be written";
    }
  }
}

TEST_F(DataStreamTest, WriterNullCasesThrowNullPointer) {
  java_io_DataOutputStream* detached = NewDataOutputStream(nullptr);
  Done(detached->writeInt(1));
  EXPECT_EQ(TakePending(), k_java_lang_NullPointerException);
  // With a working sink behind the stream, the exception can only come from the null string.
  java_io_DataOutputStream* out = NewDataOutputStream(Sink());
  Done(out->writeUTF(nullptr));
  EXPECT_EQ(TakePending(), k_java_lang_NullPointerException);
  Done(out->writeChars(nullptr));
  EXPECT_EQ(TakePending(), k_java_lang_NullPointerException);
}

TEST_F(DataStreamTest, WriterPassesTheWrappedStreamsExceptions) {
  // The target accepts two calls and throws at the third. As writeInt hands over its four bytes
  // one at a time, m_writes shows where it stopped: 3 includes the throwing call, and 4 would mean
  // that the last byte was still sent.
  ThrowingOutputStream* target = NewThrowingOutputStream(2, k_java_io_IOException);
  java_io_DataOutputStream* out = NewDataOutputStream(target);
  Done(out->writeInt(7));
  EXPECT_EQ(TakePending(), k_java_io_IOException);
  EXPECT_EQ(target->m_writes, 3) << "the writes after the throwing one were not made";
}

}  // namespace
}  // namespace stream_test
