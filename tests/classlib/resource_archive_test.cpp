// Resource look-up over a small archive written out by hand: the name rules,
// the loose ".bar" files, the bounded entry streams and damaged archives.

#include <sys/resource.h>

#include "classlib/java_io/read_stream_fully.h"
#include "classlib/java_io/data_input_stream.h"
#include "classlib/javax_microedition_io/get_resource_as_stream.h"
#include "classlib/javax_microedition_io/resource_input_stream.h"
#include "platform/natives/file_natives.h"
#include "classlib/javax_microedition_io/file_streams.h"
#include "runtime/local_roots.h"
#include "stream_test_support.h"

namespace stream_test {
namespace {

using Resource = javax_microedition_io_ResourceInputStream;

// Appends the low 16 bits of v, high byte first; higher bits are dropped without notice, so
// callers must pass values below 0x10000.
void Put16(ByteVector* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v >> 8));
  out->push_back(static_cast<uint8_t>(v));
}
// High half first, so the result is big-endian throughout: 0x65 becomes 00 00 00 65.
void Put32(ByteVector* out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}
// One index entry: a 16-bit name length, the name's bytes without a terminator, then 32-bit offset
// and size. It takes 10 bytes plus the name, so "alpha.txt" needs 19. The offset counts from the
// start of the file, not from the end of the index.
void PutEntry(ByteVector* out, const std::string& name, uint32_t offset, uint32_t size) {
  Put16(out, static_cast<uint32_t>(name.size()));
  out->insert(out->end(), name.begin(), name.end());
  Put32(out, offset);
  Put32(out, size);
}

// Six entries; the first two differ only in case, "empty" has no data, and
// "next" follows "beta" directly so that a read past "beta" would show.
// Offsets worked out by hand: the index ends at 0x65.
constexpr uint32_t kIndexEnd = 0x65;

// emptySize changes only the size recorded for "empty"; no data is added for it. A large value
// therefore gives an index of the right length whose third entry points outside the file.
ByteVector Archive(uint32_t emptySize = 0) {
  ByteVector a;
  Put16(&a, 6);
  PutEntry(&a, "alpha.txt", 0x65, 5);
  PutEntry(&a, "ALPHA.TXT", 0x6A, 6);
  // Shares offset 0x82 with "next", so a read that ignored the zero size would return 'N' instead
  // of the end of the stream.
  PutEntry(&a, "empty", 0x82, emptySize);
  PutEntry(&a, "vexo.bar", 0x70, 8);
  PutEntry(&a, "beta", 0x78, 10);
  PutEntry(&a, "next", 0x82, 8);
  // The offsets above are literals, so renaming or adding an entry shifts the data and makes them
  // wrong. The index must come to 2 + 19 + 19 + 15 + 18 + 14 + 14 = 101 bytes, which is 0x65.
  // ADD_FAILURE is used because the ASSERT macros cannot return from a function that yields a
  // value.
  if (a.size() != kIndexEnd) ADD_FAILURE() << "index of " << a.size() << " bytes";
  // The order must follow the offsets: 0x65 + 5 = 0x6A, + 6 = 0x70, + 8 = 0x78, + 10 = 0x82, and
  // the file ends at 0x8A, 138 bytes.
  for (const char* data : {"ALPHA", "SECOND", "ARCHIVED", "0123456789", "NEXTDATA"}) {
    a.insert(a.end(), data, data + std::strlen(data));
  }
  return a;
}

class ResourceArchiveTest : public FolderTest {
 protected:
  // Writes the file only. An index that is already loaded stays in use until unloadArchiveIndex is
  // called.
  void PutArchive(const ByteVector& bytes) { Put(Real("data.bar"), bytes); }

  // The result may be a loose file's stream or an archive entry's. A name that is not found must
  // give null without an exception, which is why nothing may be pending even then.
  static java_io_InputStream* Open(const std::u16string& name) {
    java_io_InputStream* in = Value(Class_getResourceAsStream(nullptr, Str(name)));
    EXPECT_EQ(TakePending(), kNothingPending);
    return in;
  }
  // Goes through openResource directly and keeps the Resource type, so that tests can look at size
  // and position.
  static Resource* OpenEntry(const std::u16string& name) {
    Resource* in = Value(Resource::openResource(Str(name)));
    EXPECT_EQ(TakePending(), kNothingPending);
    return in;
  }
  // The whole stream as text, "<null>" for no stream.
  static std::string Slurp(java_io_InputStream* in) {
    if (!in) return "<null>";
    // Reads from the current position, not from the start, and the stream is closed afterwards. A
    // test that needs the content again has to open a new stream.
    std::string text = AsText(Contents(Value(ReadStreamFully(in))));
    Done(in->close());
    return text;
  }
};

TEST_F(ResourceArchiveTest, NameRules) {
  PutArchive(Archive());
  struct Lookup {
    std::u16string name;
    const char* expected;
  };
  // One leading '/' is dropped and no more, so "//alpha.txt" is looked up as "/alpha.txt" and
  // missed. Names must match over their whole length, which the variants one letter shorter and
  // longer check. An empty entry gives a stream with no bytes, not null.
  const Lookup cases[] = {
      {u"alpha.txt", "ALPHA"},
      {u"/alpha.txt", "ALPHA"},
      {u"/Alpha.TXT", "ALPHA"},  // both entries match: the first wins
      {u"ALPHA.TXT", "ALPHA"},
      {u"alpha.tx", "<null>"},
      {u"alpha.txtx", "<null>"},
      {u"//alpha.txt", "<null>"},
      {u" alpha.txt", "<null>"},
      {u"/BETA", "0123456789"},
      {u"next", "NEXTDATA"},
      {u"empty", ""},
      {u"", "<null>"},
      {u"/", "<null>"},
      {u"alph\u00C1.txt", "<null>"},  // only ASCII letters fold
  };
  for (const Lookup& c : cases) {
    EXPECT_EQ(Slurp(Open(c.name)), c.expected) << managed_test::Narrow(c.name);
  }
  EXPECT_EQ(Value(Class_getResourceAsStream(nullptr, nullptr)), nullptr);
  // The log still holds everything since the start of the test, so this also shows that the failed
  // look-ups above wrote nothing.
  EXPECT_EQ(log.Take(), Logged({"getResourceAsStream: null name"}));
}

TEST_F(ResourceArchiveTest, EntryStreamIsAResourceStream) {
  PutArchive(Archive());
  Resource* in = OpenEntry(u"beta");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(ClassIndexOf(in), k_javax_microedition_io_ResourceInputStream);
  EXPECT_EQ(ClassIndexOf(in->in), k_java_io_InputStream) << "over its own archive file stream";
  EXPECT_EQ(in->size, 10);
  // Position counts from the start of the entry, so it is 0 here although the data begin at 0x78
  // in the archive.
  EXPECT_EQ(in->position, 0);
  EXPECT_TRUE(in->markSupported());
}

TEST_F(ResourceArchiveTest, LooseBarFileOverridesTheArchive) {
  PutArchive(Archive());
  EXPECT_EQ(Slurp(Open(u"vexo.bar")), "ARCHIVED") << "no loose file yet";
  // Put after a first look-up of the same name: loose files are looked for on each open, unlike
  // the archive's index, which is kept.
  Put(Real("vexo.bar"), "LOOSE");
  struct Case {
    std::u16string name;
    const char* expected;
  };
  const Case cases[] = {
      {u"vexo.bar", "LOOSE"},
      {u"/Vexo.bar", "LOOSE"},      // lower-cased, the leading '/' dropped
      {u"VEXO.BAR", "ARCHIVED"},    // only ".bar" exactly names a loose file
      {u"vexo.Bar", "ARCHIVED"},
  };
  for (const Case& c : cases) {
    java_io_InputStream* in = Open(c.name);
    ASSERT_NE(in, nullptr);
    bool loose = std::string(c.expected) == "LOOSE";
    // The class of the stream shows which source answered, independently of the bytes compared
    // below.
    EXPECT_EQ(ClassIndexOf(in), loose ? k_java_io_InputStream : k_javax_microedition_io_ResourceInputStream)
        << managed_test::Narrow(c.name);
    EXPECT_EQ(Slurp(in), c.expected) << managed_test::Narrow(c.name);
  }
}

TEST_F(ResourceArchiveTest, LooseNameLeavingTheFolderIsRefused) {
  PutArchive(Archive());
  std::string outside = m_folder + "/../cvl-escape.bar";
  // The file really exists, so a null result below comes from the refusal and not from a missing
  // file.
  Put(outside, "OUTSIDE");
  struct Case {
    std::u16string name;
    const char* line;
  };
  // U+012F has the low byte 0x2F, which is '/'. Cutting each unit to a byte would turn the last
  // name into "x/../cvl-escape.bar", so units above 0xFF are refused before that can happen. The
  // log shows the name as it was asked for, with its leading '/'.
  const Case cases[] = {
      {u"../cvl-escape.bar", R"(file path refused (separator in the file name): "../cvl-escape.bar")"},
      {u"/../cvl-escape.bar", R"(file path refused (separator in the file name): "/../cvl-escape.bar")"},
      {u"..\\cvl-escape.bar", R"(file path refused (separator in the file name): "..\cvl-escape.bar")"},
      {u"x\u012F..\u012Fcvl-escape.bar",
       R"(file path refused (unit above 0xFF): "x\u012F..\u012Fcvl-escape.bar")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(c.name), nullptr) << managed_test::Narrow(c.name);
    EXPECT_EQ(log.Take(), Lines{c.line});
  }
  // The file lies beside the test's folder, not in it, so it is removed here by name. The checks
  // above are all EXPECTs, so a failed one does not skip this step.
  std::filesystem::remove(outside);
}

TEST_F(ResourceArchiveTest, ReadsStayInsideTheEntry) {
  PutArchive(Archive());
  Resource* in = OpenEntry(u"beta");
  ASSERT_NE(in, nullptr);
  ByteArray* b = NewByteArray(4);
  EXPECT_EQ(Value(in->read(b, 0, 4)), 4);
  EXPECT_EQ(AsText(Contents(b)), "0123");
  EXPECT_EQ(Value(in->available()), 6);
  // Four of the ten bytes are read, so six remain. skip returns the distance really moved, which
  // lies between 0 and what is left.
  EXPECT_EQ(Value(in->skip(-5)), 0);
  EXPECT_EQ(Value(in->available()), 6) << "a negative skip moves nothing";
  EXPECT_EQ(Value(in->skip(100)), 6) << "a skip past the end moves to the end";
  EXPECT_EQ(Value(in->available()), 0);
  EXPECT_EQ(Value(in->skip(1)), 0);
  EXPECT_EQ(Value(in->read()), -1);
  // At the end a single-byte read returns -1, but a block read throws EOFException, unlike the
  // usual java.io streams, which return -1 for both. Callers that loop on block reads have to
  // expect this.
  Value(in->read(b, 0, 4));
  EXPECT_EQ(TakePending(), k_java_io_EOFException);
  Value(in->read(b, 0, 0));
  EXPECT_EQ(TakePending(), k_java_io_EOFException) << "also an empty read at the end";
  Value(in->read(b));
  EXPECT_EQ(TakePending(), k_java_io_EOFException);
}

TEST_F(ResourceArchiveTest, BlockReadsAreClampedToTheEntry) {
  PutArchive(Archive());
  Resource* in = OpenEntry(u"beta");
  ByteArray* b = NewByteArray(16);
  EXPECT_EQ(Value(in->read()), '0');
  // The array has room for 16 bytes, but one of the entry's ten is already read, so the count is
  // 9. The tenth array byte must still be zero; a read running on into "next" would have put 'N'
  // there.
  EXPECT_EQ(Value(in->read(b)), 9);
  EXPECT_EQ(AsText(Prefix(b, 10)), std::string("123456789") + '\0');
  Value(in->read(b));
  EXPECT_EQ(TakePending(), k_java_io_EOFException);
  EXPECT_EQ(Value(in->read()), -1);
}

TEST_F(ResourceArchiveTest, EmptyEntry) {
  PutArchive(Archive());
  Resource* in = OpenEntry(u"empty");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(Value(in->available()), 0);
  EXPECT_EQ(Value(in->read()), -1);
  ByteArray* b = NewByteArray(4);
  Value(in->read(b, 0, 4));
  EXPECT_EQ(TakePending(), k_java_io_EOFException);
}

TEST_F(ResourceArchiveTest, ReadFullyNeverReachesTheNextEntry) {
  PutArchive(Archive());
  java_io_DataInputStream* data = NewDataInputStream(OpenEntry(u"beta"));
  // 18 bytes is exactly "beta" plus "next", so an unbounded read would succeed and fill the array.
  // Instead the ten bytes of "beta" stay in place, the rest stays zero and the exception follows.
  ByteArray* b = NewByteArray(18);
  Done(data->readFully(b));
  EXPECT_EQ(TakePending(), k_java_io_EOFException);
  EXPECT_EQ(Contents(b), (ByteVector{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0, 0, 0,
                                     0, 0, 0, 0}));
}

TEST_F(ResourceArchiveTest, MarkAndResetKeepThePositionInStep) {
  PutArchive(Archive());
  Resource* in = OpenEntry(u"beta");
  Done(in->reset());
  EXPECT_EQ(Value(in->read()), '0') << "without a mark: the entry's start";
  EXPECT_EQ(Value(in->read()), '1');
  // The mark is set at position 2. Reading three bytes past a limit of 0 does not cancel it, and
  // reset brings back 10 - 2 = 8 available bytes.
  in->mark(0);
  ByteArray* b = NewByteArray(3);
  EXPECT_EQ(Value(in->read(b)), 3);
  Done(in->reset());
  EXPECT_EQ(Value(in->available()), 8);
  EXPECT_EQ(Slurp(in), "23456789");
}

TEST_F(ResourceArchiveTest, MissingArchiveIsReportedOnceAndNeverReloaded) {
  EXPECT_EQ(OpenEntry(u"alpha.txt"), nullptr);
  EXPECT_EQ(log.Take(), Logged({"file does not exists", "failed",
                                "resource archive data.bar cannot be read: no resource can be found"}));
  // The failed load counts as the one load: later look-ups find nothing and log nothing, even once
  // a good archive is in place.
  EXPECT_EQ(OpenEntry(u"beta"), nullptr);
  PutArchive(Archive());
  EXPECT_EQ(OpenEntry(u"alpha.txt"), nullptr) << "the index is read once per run";
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(ResourceArchiveTest, DamagedIndexKeepsTheEntriesBeforeTheDamage) {
  struct Damage {
    const char* what;
    ByteVector bytes;
    const char* line;
    std::vector<std::u16string> found;
  };
  // Two entries, the second cut short; the first's data are the count bytes.
  ByteVector cut;
  Put16(&cut, 2);
  // Offset 0 points at the count itself, which is accepted: the data only have to lie inside the
  // file. This entry ends at byte 13, where the next one promises a name of five bytes and has
  // only one.
  PutEntry(&cut, "a", 0, 2);
  cut.insert(cut.end(), {0x00, 0x05, 'b'});
  const Damage cases[] = {
      {"data outside the file", Archive(9999),
       "resource archive data.bar is damaged (entry 2 of 6 (\"empty\"): data at 130 of 9999 bytes "
       "lies outside the file of 138 bytes): 2 entries usable",
       {u"alpha.txt", u"ALPHA.TXT"}},
      {"index cut", cut,
       "resource archive data.bar is damaged (entry 1 of 2 runs past the end of the file at byte "
       "13): 1 entries usable",
       {u"a"}},
      {"negative count", {0xFF, 0xFF, 0x00, 0x01, 'a'},
       "resource archive data.bar is damaged (negative entry count -1): 0 entries usable", {}},
      {"one byte", {0x00},
       "resource archive data.bar is damaged (file of 1 bytes is too short for the entry count): 0 "
       "entries usable",
       {}},
  };
  for (const Damage& c : cases) {
    // Without this the index of the previous case would stay in use and the new bytes would never
    // be looked at.
    Resource::unloadArchiveIndex();
    PutArchive(c.bytes);
    // Loading stops at the first bad entry, so "beta" and "next" are lost in the first case
    // although their own entries are intact.
    for (const char16_t* name : {u"beta", u"empty", u"next", u"b"}) {
      EXPECT_EQ(OpenEntry(name), nullptr) << c.what;
    }
    for (const std::u16string& name : c.found) EXPECT_NE(OpenEntry(name), nullptr) << c.what;
    // A single line for several look-ups: the damage is reported when the index is loaded, not on
    // each open.
    EXPECT_EQ(log.Take(), Logged({c.line})) << c.what;
  }
  // The index of the last case is still loaded and has no entries.
  EXPECT_EQ(Slurp(OpenEntry(u"alpha.txt")), "<null>");
}

TEST_F(ResourceArchiveTest, ArchiveCutAfterLoadingEndsReadsEarly) {
  PutArchive(Archive());
  ASSERT_NE(OpenEntry(u"alpha.txt"), nullptr);  // the index is loaded now
  ByteVector cut = Archive();
  // The loaded index still gives "beta" ten bytes, so opening it succeeds and the shortage shows
  // only while reading.
  cut.resize(0x78 + 4);  // "beta" keeps 4 of its 10 bytes
  PutArchive(cut);
  EXPECT_EQ(Slurp(OpenEntry(u"beta")), "0123") << "ReadStreamFully ends at the real end";
  Resource* in = OpenEntry(u"beta");
  java_io_DataInputStream* data = NewDataInputStream(in);
  ByteArray* b = NewByteArray(10);
  Done(data->readFully(b));
  EXPECT_EQ(TakePending(), k_java_io_EOFException);
  // readFully got four bytes and then none. Position must follow the bytes delivered, not the
  // bytes asked for.
  EXPECT_EQ(in->position, 4) << "a read that found nothing does not count";
  EXPECT_EQ(Value(in->read()), -1);
  EXPECT_EQ(in->position, 4);
}

TEST_F(ResourceArchiveTest, ArchiveAndLooseFilesFromTheDataFolder) {
  std::string dataFolder = MakeFolder();
  SetDataFolder(dataFolder);
  // The installation folder has no archive in this test, so the look-up has to fall back to the
  // data folder.
  Put(dataFolder + "/data.bar", Archive());
  Put(dataFolder + "/vexo.bar", "SHIPPED");
  EXPECT_EQ(Slurp(Open(u"/beta")), "0123456789");
  // The loose file in the data folder also comes before the entry of the same name in the archive.
  EXPECT_EQ(Slurp(Open(u"vexo.bar")), "SHIPPED");
  Put(Real("vexo.bar"), "LOCAL");
  EXPECT_EQ(Slurp(Open(u"vexo.bar")), "LOCAL") << "the installation folder comes first";
}

// Opens a resource and drops the stream unclosed, as careless callers do.
__attribute__((noinline)) bool OpenAndDrop(const char16_t* name) {
  // The only pointer to the stream is a local of this call, and noinline keeps it out of the
  // caller's loop, so the stream is unreachable after the return. Both "A loose file" and "ALPHA"
  // start with the 'A' checked below.
  java_io_InputStream* in = Value(Class_getResourceAsStream(nullptr, Str(name)));
  return in && Value(in->read()) == 'A';
}

// The count includes the descriptor the directory iterator itself holds open. That cancels out
// when two counts are compared.
int32_t OpenDescriptorCount() {
  int32_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++n;
  }
  return n;
}

// Each loose file holds its own descriptor until it is closed; running out
// collects the unclosed streams.
TEST_F(ResourceArchiveTest, RunningOutOfDescriptorsCollectsUnclosedStreams) {
  Put(Real("loose.bar"), "A loose file");
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit low = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards. With room for
  // about eight more files, 64 unclosed opens cannot succeed unless descriptors are given back.
  low.rlim_cur = static_cast<rlim_t>(OpenDescriptorCount() + 8);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  int32_t opened = 0;
  for (int32_t i = 0; i < 64; ++i) opened += OpenAndDrop(u"loose.bar") ? 1 : 0;
  // Restored before any check, so that a failure below does not leave the low limit to the tests
  // that follow.
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(opened, 64);
  Lines lines = log.Take();
  // Under stress every allocation collects first, so the limit is never met.
  if (!managed_test::kStressBuild) {
    EXPECT_FALSE(lines.empty()) << "the limit was never reached";
  }
  for (const std::string& line : lines) {
    // Each failed attempt leaves this line, yet all 64 opens count as successful: after the
    // collection the open is tried again.
    EXPECT_EQ(line, "file open failed: loose.bar: Too many open files");
  }
}

// Entries, unlike loose files, open nothing: they read the archive's one file.
TEST_F(ResourceArchiveTest, EntryStreamsShareTheArchivesOneOpenFile) {
  PutArchive(Archive());
  ASSERT_TRUE(OpenAndDrop(u"alpha.txt"));  // the archive is open from here on
  const int32_t before = OpenDescriptorCount();
  // Rooted, so that all eight streams are still alive when the descriptors are counted; a
  // collected stream would make the comparison prove less.
  LocalRoots<8> streams;
  for (int32_t i = 0; i < 8; ++i) streams[i] = OpenEntry(i % 2 ? u"beta" : u"alpha.txt");
  EXPECT_EQ(OpenDescriptorCount(), before);
  EXPECT_EQ(Slurp(static_cast<Resource*>(streams[1])), "0123456789");
  EXPECT_EQ(Slurp(static_cast<Resource*>(streams[0])), "ALPHA") << "each with a position of its own";
}

// An archive put in place of the running one by rename, with the same names
// at other offsets: the old index over the new file's bytes would read the
// wrong bytes or none.
TEST_F(ResourceArchiveTest, ArchiveReplacedWhileRunningIsNotSeen) {
  PutArchive(Archive());
  ASSERT_EQ(Slurp(OpenEntry(u"alpha.txt")), "ALPHA");
  ByteVector other;
  Put16(&other, 2);
  // The index takes 2 + 14 + 19 = 35 bytes, 0x23, and the whole file 43. The old offset of "beta",
  // 0x78, lies beyond its end.
  PutEntry(&other, "beta", 0x23, 4);  // the index ends at 0x23
  PutEntry(&other, "alpha.txt", 0x27, 4);
  for (const char* data : {"BBBB", "aaaa"}) other.insert(other.end(), data, data + 4);
  Put(Real("data.bar.new"), other);
  // A rename gives the name to a new file and leaves the old one readable through the descriptor
  // already open. Writing over data.bar in place would change the bytes under the loaded index
  // instead.
  ASSERT_EQ(std::rename(Real("data.bar.new").c_str(), Real("data.bar").c_str()), 0);
  EXPECT_EQ(Slurp(OpenEntry(u"beta")), "0123456789");
  EXPECT_EQ(Slurp(OpenEntry(u"alpha.txt")), "ALPHA");
  EXPECT_EQ(log.Take(), Lines{});
}

}  // namespace
}  // namespace stream_test
