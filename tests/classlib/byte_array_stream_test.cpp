// The in-memory streams, the base streams' defaults, the print stream and the
// console stream.

#include "classlib/java_io/byte_array_input_stream.h"
#include "classlib/java_io/byte_array_output_stream.h"
#include "classlib/java_io/console_output_stream.h"
#include "classlib/java_io/print_stream.h"
#include "stream_test_support.h"

namespace stream_test {
namespace {

using ByteArrayStreamTest = StreamTest;

// ---- ByteArrayInputStream

TEST_F(ByteArrayStreamTest, InputWindowClampsToTheArray) {
  ByteArray* data = BytesOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  // The window starts at 8 and would end at 13, but count is the end position cut to the array's
  // length, 10, so two bytes remain.
  java_io_ByteArrayInputStream* in = NewByteArrayInputStream(data, 8, 5);
  EXPECT_EQ(in->count, 10);
  EXPECT_EQ(Value(in->available()), 2);
  // A negative skip answers 0 and leaves the position alone, so the next read still gives the byte
  // at 8.
  EXPECT_EQ(Value(in->skip(-3)), 0);
  EXPECT_EQ(Value(in->read()), 8);
  // Only the byte at 9 is left, so skip answers the 1 it really passed, not the 5 asked for.
  EXPECT_EQ(Value(in->skip(5)), 1);
  EXPECT_EQ(Value(in->read()), -1);
  // No mark was set, so reset goes back to the window's start, 8, and not to the start of the
  // array.
  Done(in->reset());
  EXPECT_EQ(in->pos, 8);
  EXPECT_TRUE(in->markSupported());
}

TEST_F(ByteArrayStreamTest, InputBlockReads) {
  ByteArray* data = BytesOf({0xF0, 0x0F, 0x33, 0x44, 0x55});
  java_io_ByteArrayInputStream* in = NewByteArrayInputStream(data);
  ByteArray* b = NewByteArray(4);
  // With data left, an empty read answers 0 and does not move; the same request at the end,
  // further down, answers -1 instead.
  EXPECT_EQ(Value(in->read(b, 1, 0)), 0);
  EXPECT_EQ(in->pos, 0);
  EXPECT_EQ(Value(in->read()), 0xF0) << "bytes read as 0..255";
  // The mark falls at position 1, after the 0xF0. Reading on through the end does not lose it: the
  // reset below comes back to 0x0F.
  in->mark(99);
  EXPECT_EQ(Value(in->read(b, 1, 3)), 3);
  EXPECT_EQ(Contents(b), (ByteVector{0, 0x0F, 0x33, 0x44}));
  EXPECT_EQ(Value(in->read(b)), 1) << "read(b) reads what is left";
  EXPECT_EQ(Value(in->read(b)), -1);
  EXPECT_EQ(Value(in->read(b, 0, 0)), -1) << "at the end even an empty read answers -1";
  Done(in->reset());
  EXPECT_EQ(Value(in->read()), 0x0F);
}

TEST_F(ByteArrayStreamTest, InputBadRangeIsLoggedAndConsumesNothing) {
  ByteArray* data = BytesOf({1, 2, 3, 4});
  java_io_ByteArrayInputStream* in = NewByteArrayInputStream(data);
  ByteArray* b = NewByteArray(2);
  // The source has the three bytes, but b holds 2 and the range would end at 4, so the copy fails
  // on the destination side. The position must not advance, or those bytes would be lost to the
  // next read.
  EXPECT_EQ(Value(in->read(b, 1, 3)), 0);
  EXPECT_EQ(in->pos, 0);
  EXPECT_EQ(Value(in->read(nullptr, 0, 2)), 0);
  EXPECT_EQ(log.Take(), Logged({"dst_position", "NullPointerException"}));
  EXPECT_EQ(in->pos, 0);
}

TEST_F(ByteArrayStreamTest, InputNeverReadsOutsideItsArray) {
  ByteArray* data = BytesOf({1, 2, 3});
  // A negative offset: nothing before the array is served.
  java_io_ByteArrayInputStream* before = NewByteArrayInputStream(data, -2, 4);
  // The two kinds of read fail differently at position -2: the single read reports the end with
  // -1, while the block read reaches the array copy, which logs the bad source position, and
  // answers 0.
  EXPECT_EQ(Value(before->read()), -1);
  ByteArray* b = NewByteArray(4);
  EXPECT_EQ(Value(before->read(b, 0, 4)), 0);
  EXPECT_EQ(log.Take(), Logged({"src_position"}));
  // A null array makes an empty stream, at its end from the first read.
  java_io_ByteArrayInputStream* none = NewByteArrayInputStream(nullptr);
  EXPECT_EQ(Value(none->read()), -1);
  EXPECT_EQ(Value(none->available()), 0);
}

// ---- ByteArrayOutputStream

TEST_F(ByteArrayStreamTest, OutputGrowsByDoubling) {
  java_io_ByteArrayOutputStream* out = NewByteArrayOutputStream();
  EXPECT_EQ(out->buf->Length(), 32);
  // The values run from 0x100 to 0x120, so only their low bytes, 0 to 32, may be kept. The 33rd
  // write finds the 32-byte buffer full and doubles it to 64.
  for (int32_t i = 0; i < 33; ++i) Done(out->write(i + 0x100));
  EXPECT_EQ(out->buf->Length(), 64);
  EXPECT_EQ(out->size(), 33);
  ByteVector expected;
  for (int32_t i = 0; i < 33; ++i) expected.push_back(static_cast<uint8_t>(i));
  EXPECT_EQ(Contents(out->toByteArray()), expected) << "the low 8 bits of each value";

  // A block larger than double the buffer grows to exactly what it needs.
  ByteArray* block = NewByteArray(200);
  // 33 bytes held plus 200 make 233, more than the doubled size of 128, so the needed size is
  // taken instead.
  Done(out->write(block, 0, 200));
  EXPECT_EQ(out->buf->Length(), 233);
}

TEST_F(ByteArrayStreamTest, ToByteArrayHandsOutItsBufferOnlyWhenClosedAndFull) {
  java_io_ByteArrayOutputStream* out = NewByteArrayOutputStream();
  // 64 is twice the default 32, so this block leaves the grown buffer exactly full, one of the two
  // conditions for handing it out.
  ByteArray* block = BytesOf(ByteVector(64, 0x7E));
  Done(out->write(block));
  // Fetched after the write, because growing replaces the buffer object.
  ByteArray* buffer = out->buf;
  EXPECT_EQ(buffer->Length(), 64);
  EXPECT_NE(out->toByteArray(), buffer) << "open: a copy";
  Done(out->close());
  EXPECT_EQ(out->toByteArray(), buffer) << "closed and exactly full: the buffer itself";
  // The 65th byte outgrows the buffer. The stream is still closed but no longer exactly full, so
  // toByteArray copies again.
  Done(out->write(1));
  EXPECT_EQ(out->size(), 65) << "writing after close still works";
  EXPECT_NE(out->toByteArray(), out->buf);
}

TEST_F(ByteArrayStreamTest, OutputBadBlockIsLoggedAndChangesNothing) {
  java_io_ByteArrayOutputStream* out = NewByteArrayOutputStream();
  Done(out->write('a'));
  ByteArray* b = BytesOf({1, 2, 3});
  Done(out->write(b, 0, -1));
  Done(out->write(b, 2, 2));
  Done(out->write(b, -1, 1));
  Done(out->write(nullptr, 0, 1));
  // A null block of length 0 is accepted silently, which is why five calls leave only four log
  // entries.
  Done(out->write(nullptr, 0, 0));
  EXPECT_EQ(log.Take(), Logged({"arraycopy length", "src_position", "src_position",
                                "NullPointerException"}));
  EXPECT_EQ(out->size(), 1);
  // A good write afterwards lands directly behind the 'a', showing that the refused blocks left no
  // gap.
  Done(out->write(b, 1, 2));
  EXPECT_EQ(Contents(out->toByteArray()), (ByteVector{'a', 2, 3}));
}

TEST_F(ByteArrayStreamTest, OutputOfNegativeSizeStillTakesWrites) {
  // The failed allocation is logged, and the stream must still find room for both bytes when they
  // are written.
  java_io_ByteArrayOutputStream* out = NewByteArrayOutputStream(-4);
  EXPECT_EQ(log.Take(), Logged({"length of array should be >= 0"}));
  Done(out->write(0x41));
  Done(out->write(0x42));
  EXPECT_EQ(Contents(out->toByteArray()), (ByteVector{0x41, 0x42}));
}

TEST_F(ByteArrayStreamTest, OutputToStringIsLatin1AndResetEmpties) {
  java_io_ByteArrayOutputStream* out = NewByteArrayOutputStream(2);
  ByteArray* b = BytesOf({'c', 0xE9, 0xFF});
  Done(out->write(b));
  // Each byte becomes the one character of the same value, so 0xE9 and 0xFF are not read as parts
  // of a multi-byte sequence.
  EXPECT_EQ(Text(out->toString()), u"c\u00E9\u00FF");
  out->reset();
  EXPECT_EQ(out->size(), 0);
  EXPECT_EQ(Text(out->toString()), u"");
}

// ---- the base streams' defaults

TEST_F(ByteArrayStreamTest, InputBaseBlockReadStopsAtTheEnd) {
  // The scripted stream's read() is the base's source for read(b) here.
  class OneByOne final : public java_io_InputStream {
   public:
    using java_io_InputStream::read;
    // The count drops before the value is formed, so m_left of 2 gives 0x81, then 0x80, then -1.
    // Calls past the end keep lowering it below zero, so a test sets m_left again before reusing
    // the stream.
    MayThrow<int32_t> read() override { return m_left-- > 0 ? 0x80 + m_left : -1; }
    int32_t m_left;
  };
  OneByOne* in = New<OneByOne>();
  in->m_left = 2;
  ByteArray* b = NewByteArray(4);
  // Two bytes come before the end, so the base answers 2 rather than 4 and leaves the rest of b as
  // it was.
  EXPECT_EQ(Value(in->java_io_InputStream::read(b)), 2);
  EXPECT_EQ(Contents(b), (ByteVector{0x81, 0x80, 0, 0}));
  EXPECT_EQ(Value(in->java_io_InputStream::read(b)), -1);
  in->m_left = 5;
  EXPECT_EQ(Value(in->java_io_InputStream::skip(3)), 3);
  // Two of the five bytes remain after the first skip, and the base counts only those it could
  // read.
  EXPECT_EQ(Value(in->java_io_InputStream::skip(9)), 2);
  EXPECT_FALSE(in->markSupported());
}

// ---- PrintStream

struct PrintCase {
  const char* what;
  // Makes one print call; the lambdas capture nothing, so they convert to this plain function
  // pointer.
  void (*print)(java_io_PrintStream*);
  std::string expected;
};

TEST_F(ByteArrayStreamTest, PrintWritesTheLowByteOfEachUnit) {
  // Only the low byte of a character survives: U+0141 comes out as 0x41, 'A', and U+0162 as 0x62,
  // 'b'. Likewise the long 0x100000005 loses its upper half and prints as 5.
  const PrintCase cases[] = {
      {"print(true)", [](java_io_PrintStream* p) { Done(p->print_boolean(true)); }, "true"},
      {"println(false)", [](java_io_PrintStream* p) { Done(p->println_boolean(false)); }, "false\n"},
      {"print(int)", [](java_io_PrintStream* p) { Done(p->print_int(-1203)); }, "-1203"},
      {"print(long): the low 32 bits", [](java_io_PrintStream* p) { Done(p->print_long(0x100000005ll)); },
       "5"},
      {"print(char) of a wide unit", [](java_io_PrintStream* p) { Done(p->print_char(u'\u0141')); },
       "A"},
      {"println(char)", [](java_io_PrintStream* p) { Done(p->println_char(u'z')); }, "z\n"},
      {"print(String)", [](java_io_PrintStream* p) { Done(p->print_String(Str(u"x\u0162y"))); },
       "xby"},
      {"print(null String)", [](java_io_PrintStream* p) { Done(p->print_String(nullptr)); }, "null"},
      {"println(null Object)", [](java_io_PrintStream* p) { Done(p->println_Object(nullptr)); },
       "null\n"},
      {"println(Object)", [](java_io_PrintStream* p) { Done(p->println_Object(Str(u"obj"))); },
       "obj\n"},
      {"print(char[])",
       [](java_io_PrintStream* p) {
         CharArray* a = NewCharArray(3);
         FillCharArray(a, {u'a', u'b', u'c'});
         Done(p->print_CharArray(a));
       },
       "abc"},
      {"println(int)", [](java_io_PrintStream* p) { Done(p->println_int(0)); }, "0\n"},
      {"println()", [](java_io_PrintStream* p) { Done(p->println()); }, "\n"},
  };
  for (const PrintCase& c : cases) {
    // A fresh sink for each case keeps one case's output out of the next comparison.
    java_io_ByteArrayOutputStream* sink = NewByteArrayOutputStream();
    java_io_PrintStream* print = NewPrintStream(sink);
    c.print(print);
    EXPECT_EQ(TakePending(), kNothingPending) << c.what;
    EXPECT_EQ(AsText(Contents(sink->toByteArray())), c.expected) << c.what;
  }
  EXPECT_FALSE(NewPrintStream(nullptr)->checkError());
}

TEST_F(ByteArrayStreamTest, PrintDropsIOExceptionsOnly) {
  ThrowingOutputStream* failing = NewThrowingOutputStream(0, k_java_io_IOException);
  java_io_PrintStream* print = NewPrintStream(failing);
  // The text goes down as one block and the newline as a second write, hence the count of two
  // below.
  Done(print->println_String(Str(u"lost")));
  EXPECT_EQ(TakePending(), kNothingPending);
  EXPECT_EQ(failing->m_writes, 2) << "the newline is still written after the dropped failure";

  ThrowingOutputStream* broken = NewThrowingOutputStream(0, k_java_lang_RuntimeException);
  java_io_PrintStream* other = NewPrintStream(broken);
  Done(other->println_String(Str(u"x")));
  // A RuntimeException is not swallowed: it stays pending after println, and the newline is not
  // attempted.
  EXPECT_EQ(TakePending(), k_java_lang_RuntimeException);
  EXPECT_EQ(broken->m_writes, 1) << "a passing exception ends the println";
}

// ---- ConsoleOutputStream

TEST_F(ByteArrayStreamTest, ConsoleDiscardsEverything) {
  java_io_ConsoleOutputStream* console = NewConsoleOutputStream();
  java_io_PrintStream* print = NewPrintStream(console);
  ByteArray* big = NewByteArray(1500);
  Done(print->write(big));
  Done(print->println_String(Str(u"application output")));
  // The length runs far past the 1500-byte array, yet nothing is thrown or logged, since the
  // console does not check the range.
  Done(print->write(big, 0, 99999));
  Done(print->flush());
  Done(print->close());
  EXPECT_EQ(TakePending(), kNothingPending);
  EXPECT_EQ(log.Take(), Lines{}) << "nothing reaches the log either";
}

}  // namespace
}  // namespace stream_test
