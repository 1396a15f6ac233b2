// The current resource pack: one part file open at a time, read forward;
// going back reopens the part and skips from its start. What a file says
// about itself (counts, first entries, offsets) is checked against what it
// holds before anything is read by it.

#include <string>
#include <vector>

#include "classlib/java_lang/system.h"
#include "classlib/javax_microedition_io/get_resource_as_stream.h"
#include "classlib/support/string_constant_lookup.h"
#include "framework/caught_read.h"
#include "framework/cvlib.h"
#include "framework/pack_format.h"
#include "runtime/java_math.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/string_buffer.h"

namespace {

// Names the pack for log lines. The name can be null, as after openPack is given one, and the
// fixed text stands in then.
std::string PackLabel(const CvLib_Statics* s) {
  return s->packName ? s->packName->toCString() : std::string("(none)");
}

// The pack reads as one of no entries: every entry is logged and empty.
void ForgetPackLayout(CvLib_Statics* s) {
  // Zero counts and null tables make the first test in openPackEntry refuse whatever index it
  // gets. The pack's name and stream stay as they are.
  s->packEntryCount = 0;
  s->packPartCount = 0;
  s->packPartFirstEntry = nullptr;
  s->packOffsets = nullptr;
}

// Name of part p: the pack name, the part separator and the decimal p.
String* PartName(String* packName, int32_t part) {
  if (part == 0) return packName;
  StringBuffer* sb = New<StringBuffer>();
  if (!sb) return nullptr;
  LocalRoots<1> roots;
  // The buffer is rooted because the appends may allocate before the finished string is taken from
  // it.
  roots[0] = sb;
  sb->_init_();
  sb->append_String(packName);
  sb->append_String(LibraryStringConstant(kStr_PackPartSeparator));
  sb->append_int(part);
  return sb->toString();
}

// Opens part `part` of the current pack as packStream at position 0 and
// measures its length, against which its offsets are checked.
MayThrow<void> OpenPart(CvLib_Statics* s, int32_t part) {
  RT_ENTRY();
  enum : int32_t { S_open, S_available };
  String* name = PartName(s->packName, part);
  RT_ASSIGN(s->packStream, S_open, CvLib::openResource(name), kThrown);
  // Both fields are reset before the test for a missing part, so the position and length of the
  // part opened before cannot linger.
  s->packPosition = 0;
  s->packPartLength = 0;
  if (!s->packStream) {
    LogMessage("pack %s: part %d is missing", PackLabel(s).c_str(), static_cast<int>(part));
    return {};
  }
  // The length has to be taken before the first read, since available() counts what is still
  // ahead. An Exception or a negative answer counts as length 0.
  int32_t length = MayThrowAccess::Take(s->packStream->available());
  switch (CatchReadException()) {
    case CaughtRead::kOther:
      return kThrown;
    case CaughtRead::kException:
      length = 0;
      break;
    case CaughtRead::kNothing:
      break;
  }
  s->packPartLength = length < 0 ? 0 : length;
  return {};
}

// `count` little-endian bytes through readPackByte; false when the data end
// first (a caught Exception reads as 0, as readPackByte answers).
MayThrow<bool> ReadPackValue(int32_t count, int32_t* value) {
  RT_ENTRY();
  enum : int32_t { S_byte };
  // The bytes gather in an unsigned value, so a shift into bit 31 is well defined. For count 2 the
  // result is sign-extended at the end: FF FF gives -1, while 34 12 gives 4660.
  uint32_t bits = 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t b = 0;
    RT_ASSIGN(b, S_byte, CvLib::readPackByte(), kThrown);
    // The output is left unwritten here, so callers must look at the result before they use the
    // value.
    if (b < 0) return false;
    bits |= static_cast<uint32_t>(b & 0xFF) << (8 * i);
  }
  *value = count == 2 ? static_cast<int16_t>(bits) : static_cast<int32_t>(bits);
  return true;
}

// N, P and the first entries of part 0, checked; on any fault the pack is
// left with no entries.
MayThrow<void> ReadPackHeader(CvLib_Statics* s) {
  RT_ENTRY();
  enum : int32_t { S_value, S_offsets };
  // Forgetting the old layout first means that each early return below leaves a pack of no
  // entries.
  ForgetPackLayout(s);
  if (!s->packStream) return {};
  int32_t entryCount = 0;
  int32_t partCount = 0;
  bool whole = false;
  RT_ASSIGN(whole, S_value, ReadPackValue(2, &entryCount), kThrown);
  // Once a read comes up short, `whole` stays false and the reads after it are skipped.
  if (whole) RT_ASSIGN(whole, S_value, ReadPackValue(2, &partCount), kThrown);
  std::vector<int16_t> firsts;
  // The list grows by one value per read, so a large count in a short file costs no more than the
  // data present. A negative count reads nothing and is left to the header check.
  for (int32_t p = 0; whole && p < partCount; ++p) {
    int32_t first = 0;
    RT_ASSIGN(whole, S_value, ReadPackValue(2, &first), kThrown);
    firsts.push_back(static_cast<int16_t>(first));
  }
  const char* problem = !whole ? "header cut short"
                               : pack_format::PackHeaderProblem(entryCount, partCount, firsts.data());
  if (problem) {
    LogMessage("pack %s: %s", PackLabel(s).c_str(), problem);
    return {};
  }
  ShortArray* table = NewShortArray(partCount);
  if (!table || table->ElementCount() != partCount) return {};
  for (int32_t p = 0; p < partCount; ++p) table->Set(p, firsts[static_cast<size_t>(p)]);
  // The table is published only when complete, together with the counts that bound its use.
  s->packPartFirstEntry = table;
  s->packEntryCount = static_cast<int16_t>(entryCount);
  s->packPartCount = static_cast<int16_t>(partCount);
  // readPackOffsets works from the current part, the counts and the first-entry table, so all of
  // them must be set before the call. The stream now stands just after the first entries, where
  // the offsets of part 0 begin.
  s->packCurrentPart = 0;
  RT_CALL(S_offsets, CvLib::readPackOffsets(), kThrown);
  return {};
}

// Reopens the current part after closePack: part 0 through openPack, which
// reads the header again; another part by its name (its offsets still hold).
MayThrow<void> ReopenCurrentPart(CvLib_Statics* s) {
  RT_ENTRY();
  enum : int32_t { S_open };
  if (s->packCurrentPart == 0) {
    String* name = s->packName;
    LocalRoots<1> roots;
    // The local root keeps the string alive while the static field that held it is cleared.
    roots[0] = name;
    // openPack returns at once for the name it already holds; clearing the field makes it open the
    // file and read the header again.
    s->packName = nullptr;
    RT_CALL(S_open, CvLib::openPack(name), kThrown);
    return {};
  }
  RT_CALL(S_open, OpenPart(s, s->packCurrentPart), kThrown);
  return {};
}

// Reads up to len bytes into b[off ..]; the count that arrived.
MayThrow<int32_t> ReadPackRange(CvLib_Statics* s, ByteArray* b, int32_t off, int32_t len) {
  RT_ENTRY();
  int32_t got = 0;
  // A stream may deliver fewer bytes than asked, so the loop continues until the range is full.
  // End of data, an Exception or a missing stream ends it with a smaller count.
  while (got < len && s->packStream) {
    int32_t n = MayThrowAccess::Take(s->packStream->read(b, off + got, len - got));
    CaughtRead caught = CatchReadException();
    if (caught == CaughtRead::kOther) return kThrown;
    if (caught == CaughtRead::kException || n <= 0) break;
    got += n;
  }
  // Here the position moves by what arrived, not by what was asked. skipPackBytes relies on this
  // when it adds the remainder itself.
  s->packPosition = AddInt32(s->packPosition, got);
  return got;
}

}  // namespace

MayThrow<java_io_InputStream*> CvLib::openResource(String* name) {
  RT_ENTRY();
  // An Exception while opening is turned into null, the same answer as for a missing resource. Any
  // other throwable goes on to the caller.
  java_io_InputStream* in = MayThrowAccess::Take(Class_getResourceAsStream(nullptr, name));
  switch (CatchReadException()) {
    case CaughtRead::kOther:
      return kThrown;
    case CaughtRead::kException:
      return nullptr;
    case CaughtRead::kNothing:
      break;
  }
  return in;
}

MayThrow<void> CvLib::openPack(String* name) {
  RT_ENTRY();
  enum : int32_t { S_close, S_open, S_header };
  CvLib_Statics* s = CvLibStatics("CvLib::openPack");
  if (!s) return {};
  // A pack that is already current is left untouched, even when closePack has shut its stream.
  // openPackEntry reopens the stream when an entry is next wanted.
  if (s->packName && name && s->packName->compareTo(name) == 0) return {};
  LocalRoots<1> roots;
  // closePack runs a collection before the name is stored in the statics, so until then this root
  // holds it.
  roots[0] = name;
  RT_CALL(S_close, closePack(), kThrown);
  // OpenPart builds the file name from packName, so the field must be set before that call.
  s->packName = name;
  s->packCurrentPart = 0;
  if (!name) {
    LogError("openPack: null name");
    ForgetPackLayout(s);
    return {};
  }
  RT_CALL(S_open, OpenPart(s, 0), kThrown);
  RT_CALL(S_header, ReadPackHeader(s), kThrown);
  return {};
}

MayThrow<void> CvLib::readPackOffsets() {
  RT_ENTRY();
  enum : int32_t { S_value };
  CvLib_Statics* s = CvLibStatics("CvLib::readPackOffsets");
  if (!s) return {};
  // A null table marks the part as unusable. It is set first, so that each failure below leaves it
  // that way and openPackEntry can report the damage.
  s->packOffsets = nullptr;
  ShortArray* firsts = s->packPartFirstEntry;
  int32_t part = s->packCurrentPart;
  if (!firsts || part < 0 || part >= s->packPartCount) return {};
  std::vector<int16_t> firstEntries(static_cast<size_t>(s->packPartCount));
  for (int32_t p = 0; p < s->packPartCount; ++p) firstEntries[static_cast<size_t>(p)] = firsts->Get(p);
  int32_t entries = pack_format::PartEntryCount(s->packEntryCount, s->packPartCount,
                                                firstEntries.data(), part);
  std::vector<int32_t> offsets;
  bool whole = true;
  // One offset more than there are entries is read, because each entry ends where the next begins.
  // Offsets 20, 25 and 32 describe two entries of 5 and 7 bytes, type byte included.
  for (int32_t i = 0; whole && i <= entries; ++i) {
    int32_t offset = 0;
    RT_ASSIGN(whole, S_value, ReadPackValue(4, &offset), kThrown);
    offsets.push_back(offset);
  }
  const char* problem =
      !whole ? "offset table cut short"
             : pack_format::OffsetTableProblem(
                   offsets.data(), entries + 1,
                   pack_format::PartDataStart(part, s->packPartCount, entries), s->packPartLength);
  if (problem) {
    LogMessage("pack %s part %d: %s", PackLabel(s).c_str(), static_cast<int>(part), problem);
    return {};
  }
  IntArray* table = NewIntArray(entries + 1);
  if (!table || table->ElementCount() != entries + 1) return {};
  for (int32_t i = 0; i <= entries; ++i) table->Set(i, offsets[static_cast<size_t>(i)]);
  s->packOffsets = table;
  return {};
}

// Places the stream on the entry's data, just after its type byte, and answers how many data bytes
// follow. A refused entry answers 0, the same as an entry that holds nothing but its type.
MayThrow<int32_t> CvLib::openPackEntry(int32_t entry) {
  RT_ENTRY();
  enum : int32_t { S_close, S_reopen, S_offsets, S_seek, S_type };
  CvLib_Statics* s = CvLibStatics("CvLib::openPackEntry");
  if (!s) return 0;
  if (!s->packPartFirstEntry || entry < 0 || entry >= s->packEntryCount) {
    LogMessage("pack %s: no entry %d", PackLabel(s).c_str(), static_cast<int>(entry));
    return 0;
  }
  // The search runs from the last part down to the first one that starts at or before the entry.
  // With first entries 0, 10 and 25, entry 12 passes over part 2 and stops at part 1.
  int32_t part = s->packPartCount - 1;
  while (part > 0 && s->packPartFirstEntry->Get(part) > entry) --part;
  if (part != s->packCurrentPart) {
    // The new part is recorded before anything is reopened, since ReopenCurrentPart and
    // readPackOffsets both go by this field.
    s->packCurrentPart = part;
    RT_CALL(S_close, closePack(), kThrown);
    if (part == 0) {
      RT_CALL(S_reopen, ReopenCurrentPart(s), kThrown);
    } else {
      RT_CALL(S_reopen, OpenPart(s, part), kThrown);
      // A later part begins with its own offset table, so it is read while the stream is still at
      // position 0. For part 0 openPack has already done this.
      RT_CALL(S_offsets, readPackOffsets(), kThrown);
    }
  } else if (!s->packStream) {
    RT_CALL(S_reopen, ReopenCurrentPart(s), kThrown);
  }
  // Reopening part 0 reads the header again, which may now refuse the pack.
  if (!s->packPartFirstEntry || entry >= s->packEntryCount || !s->packOffsets) {
    LogMessage("pack %s: entry %d lies in a damaged part", PackLabel(s).c_str(),
               static_cast<int>(entry));
    return 0;
  }
  // Offsets are indexed within the part: entry 12 in a part that starts at 10 has index 2 and lies
  // between offsets 2 and 3.
  int32_t index = entry - s->packPartFirstEntry->Get(part);
  int32_t start = s->packOffsets->Get(index);
  int32_t end = s->packOffsets->Get(index + 1);
  RT_CALL(S_seek, seekPack(start), kThrown);
  int32_t size = end - start;
  // An empty entry has no type byte to read, so packEntryType keeps the value of an earlier entry.
  if (size <= 0) return size;
  int32_t type = 0;
  RT_ASSIGN(type, S_type, readPackByte(), kThrown);
  s->packEntryType = type & 0xFF;
  return size - 1;
}

MayThrow<ByteArray*> CvLib::readPackEntry(int32_t entry) {
  RT_ENTRY();
  enum : int32_t { S_open, S_read };
  int32_t size = 0;
  RT_ASSIGN(size, S_open, openPackEntry(entry), kThrown);
  // A refused or empty entry gives an array of length 0; null comes back only when the array
  // cannot be made.
  ByteArray* data = NewByteArray(size < 0 ? 0 : size);
  if (!data) return nullptr;
  LocalRoots<1> roots;
  roots[0] = data;
  if (data->ElementCount() > 0) RT_CALL(S_read, readPackBytes(data, 0, data->ElementCount()), kThrown);
  return data;
}

MayThrow<void> CvLib::closePack() {
  RT_ENTRY();
  CvLib_Statics* s = CvLibStatics("CvLib::closePack");
  if (!s) return {};
  if (s->packStream) {
    java_io_InputStream* stream = s->packStream;
    // The field is cleared before close() is called, so a throwable from it cannot leave a closed
    // stream behind as the current one. Name, part and layout are kept for a later reopening.
    s->packStream = nullptr;
    MayThrowAccess::Drop(stream->close());
    if (CatchReadException() == CaughtRead::kOther) return kThrown;
  }
  s->packPosition = 0;
  java_lang_SystemClass::gc();
  return {};
}

MayThrow<int32_t> CvLib::readPackByte() {
  RT_ENTRY();
  CvLib_Statics* s = CvLibStatics("CvLib::readPackByte");
  if (!s) return -1;
  // The position advances even when the stream is missing or at its end, unlike in ReadPackRange,
  // which counts what arrived.
  s->packPosition = AddInt32(s->packPosition, 1);
  if (!s->packStream) return -1;  // a missing part reads as its end
  int32_t value = MayThrowAccess::Take(s->packStream->read());
  switch (CatchReadException()) {
    case CaughtRead::kOther:
      return kThrown;
    case CaughtRead::kException:
      // An Exception reads as a zero byte, so callers that look for a negative value do not take
      // it for the end of the data.
      return 0;
    case CaughtRead::kNothing:
      break;
  }
  return value;
}

MayThrow<int32_t> CvLib::readPackU16() {
  RT_ENTRY();
  enum : int32_t { S_low, S_high };
  int32_t low = 0;
  int32_t high = 0;
  RT_ASSIGN(low, S_low, readPackByte(), kThrown);
  RT_ASSIGN(high, S_high, readPackByte(), kThrown);
  // Masking turns the end marker -1 into 255, so two reads past the end give 65535. The bytes 34
  // 12 give 4660.
  return (low & 0xFF) | ((high & 0xFF) << 8);
}

MayThrow<int32_t> CvLib::readPackS32() {
  RT_ENTRY();
  enum : int32_t { S_byte };
  uint32_t bits = 0;
  for (int32_t i = 0; i < 4; ++i) {
    int32_t b = 0;
    RT_ASSIGN(b, S_byte, readPackByte(), kThrown);
    bits |= static_cast<uint32_t>(b & 0xFF) << (8 * i);
  }
  return static_cast<int32_t>(bits);
}

MayThrow<int32_t> CvLib::readPackBytes(ByteArray* b, int32_t off, int32_t len) {
  RT_ENTRY();
  enum : int32_t { S_read };
  CvLib_Statics* s = CvLibStatics("CvLib::readPackBytes");
  if (!s || len <= 0) return 0;
  // The sum is taken in 64 bits, so a large offset and length cannot wrap round and pass the test.
  if (!b || off < 0 || static_cast<int64_t>(off) + len > b->ElementCount()) {
    LogError("readPackBytes: range %d+%d outside the array", static_cast<int>(off),
             static_cast<int>(len));
    return 0;
  }
  RT_CALL(S_read, ReadPackRange(s, b, off, len), kThrown);
  // The answer is the length asked for, even when the data end sooner; the count that arrived
  // stays in ReadPackRange.
  return len;
}

MayThrow<void> CvLib::skipPackBytes(int32_t n) {
  RT_ENTRY();
  enum : int32_t { S_read };
  CvLib_Statics* s = CvLibStatics("CvLib::skipPackBytes");
  if (!s || n <= 0) return {};
  // The stream is skipped by reading into one buffer that is kept for later calls; its contents
  // have no meaning.
  if (!s->packSkipBuffer) s->packSkipBuffer = NewByteArray(kPackSkipChunk);
  if (!s->packSkipBuffer || s->packSkipBuffer->ElementCount() != kPackSkipChunk) return {};
  while (n > 0) {
    int32_t chunk = n < kPackSkipChunk ? n : kPackSkipChunk;
    int32_t got = 0;
    RT_ASSIGN(got, S_read, ReadPackRange(s, s->packSkipBuffer, 0, chunk), kThrown);
    // Past the end of the part there is nothing left to skip.
    if (got < chunk) {
      // The position still moves by the full distance. For a skip of 10 where 4 bytes arrive,
      // ReadPackRange has added 4 and this adds the other 6.
      s->packPosition = AddInt32(s->packPosition, n - got);
      return {};
    }
    n -= chunk;
  }
  return {};
}

MayThrow<void> CvLib::seekPack(int32_t pos) {
  RT_ENTRY();
  enum : int32_t { S_close, S_reopen, S_skip };
  CvLib_Statics* s = CvLibStatics("CvLib::seekPack");
  if (!s || pos == s->packPosition) return {};
  // Going forward costs only the bytes between: from 40 to 55 it skips 15. Going back from 40 to
  // 25 reopens the part at 0 and skips 25.
  if (pos > s->packPosition) {
    RT_CALL(S_skip, skipPackBytes(pos - s->packPosition), kThrown);
    return {};
  }
  RT_CALL(S_close, closePack(), kThrown);
  // Reopening part 0 through openPack would read the header again; the
  // position must count from the file's start here, so the part is opened
  // by its name alone.
  RT_CALL(S_reopen, OpenPart(s, s->packCurrentPart), kThrown);
  RT_CALL(S_skip, skipPackBytes(pos), kThrown);
  return {};
}
