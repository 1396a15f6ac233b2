// Text tables: texts by number in the current language, read from a text
// pack and decoded once. A table whose count or offsets do not fit its data
// is refused whole (logged); a malformed text reads as the empty text and
// leaves its neighbours alone.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "classlib/java_lang/system.h"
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

// The limit for a table read straight from a stream, where no entry size is known.
constexpr int32_t kUnlimited = std::numeric_limits<int32_t>::max();

static_assert(kStr_LanguageCode14 - kStr_LanguageCode0 + 1 == CvLib::kLanguageCount,
              "the language codes are consecutive constants");

// One table as read, before it becomes the current one.
struct TableRead {
  int32_t count = 0;
  // Plain pointers that hold nothing alive by themselves: until the arrays reach the statics, the
  // LocalRoots given to ReadTable must outlive their use.
  IntArray* offsets = nullptr;  // count + 1 values, [0] = 0
  ByteArray* data = nullptr;
  int32_t consumed = 0;
  // Null means the table can be used. Test this before the other fields, since a table with cut
  // short text bytes has them filled in too.
  const char* problem = nullptr;
};

// A little-endian s32 by the counting reads; false at the end of the data or
// of what the table may take.
MayThrow<bool> ReadTableInt(java_io_InputStream* in, CvLib_Statics* s, int32_t base, int32_t limit,
                            int32_t* value) {
  RT_ENTRY();
  enum : int32_t { S_byte };
  uint32_t bits = 0;
  for (int32_t i = 0; i < 4; ++i) {
    // The counter runs on across reads, so the table's own share is its difference from base. With
    // a limit of 6 the first number is read whole and the second stops after two bytes, leaving 6
    // bytes consumed.
    if (s->streamByteCount - base >= limit) return false;
    int32_t b = 0;
    RT_ASSIGN(b, S_byte, CvLib::readByteCounted(in), kThrown);
    if (b < 0) return false;
    // Shifting as unsigned keeps a top byte of 0x80 or more from overflowing a signed value; FE FF
    // FF FF ends up as -2.
    bits |= static_cast<uint32_t>(b) << (8 * i);
  }
  *value = static_cast<int32_t>(bits);
  return true;
}

// One table of at most `limit` bytes; the arrays are kept in `roots`.
MayThrow<void> ReadTable(java_io_InputStream* in, int32_t limit, TableRead* table,
                         LocalRoots<2>* roots) {
  RT_ENTRY();
  enum : int32_t { S_int, S_bytes };
  CvLib_Statics* s = CvLibStatics("CvLib::readTextTable");
  if (!s) return {};
  if (!in) {
    table->problem = "no stream";
    return {};
  }
  int32_t base = s->streamByteCount;
  int32_t count = 0;
  bool whole = false;
  RT_ASSIGN(whole, S_int, ReadTableInt(in, s, base, limit, &count), kThrown);
  if (!whole) {
    table->problem = "count cut short";
  } else if (count < 0) {
    // Each text needs a 4-byte end offset after the 4-byte count, so a limit of 20 allows at most
    // 4 texts. The product is taken in 64 bits because count * 4 can overflow, and the test comes
    // before the loop so that a false count cannot make ends grow.
    table->problem = "negative text count";
  } else if (static_cast<int64_t>(count) * 4 > static_cast<int64_t>(limit) - 4) {
    table->problem = "text count runs past the table's data";
  }
  // The offsets are gathered in native memory first, so no managed array is sized from them until
  // they have been checked.
  std::vector<int32_t> ends;
  for (int32_t i = 0; !table->problem && i < count; ++i) {
    int32_t end = 0;
    RT_ASSIGN(whole, S_int, ReadTableInt(in, s, base, limit, &end), kThrown);
    if (!whole) table->problem = "end offsets cut short";
    ends.push_back(end);
  }
  // What is left for the text bytes: with a limit of 20 and 2 texts, 12 bytes are gone and 8
  // remain.
  int64_t room = static_cast<int64_t>(limit) - (s->streamByteCount - base);
  if (!table->problem) table->problem = pack_format::TextOffsetsProblem(ends.data(), count, room);
  if (table->problem) {
    // Bytes read from a refused table still count, because the callers report them or advance
    // packPosition by them.
    table->consumed = s->streamByteCount - base;
    return {};
  }
  int32_t dataBytes = count > 0 ? ends.back() : 0;
  IntArray* offsets = NewIntArray(count + 1);
  (*roots)[0] = offsets;
  ByteArray* data = NewByteArray(dataBytes);
  (*roots)[1] = data;
  if (!offsets || !data || offsets->ElementCount() != count + 1 ||
      data->ElementCount() != dataBytes) {
    table->problem = "no room for the table";
    return {};
  }
  // Stored ends become starts by moving up one place: ends 3, 3, 7 give offsets 0, 3, 3, 7, so
  // text i spans offsets[i] to offsets[i + 1] and text 1 is empty.
  for (int32_t i = 0; i < count; ++i) offsets->Set(i + 1, ends[static_cast<size_t>(i)]);
  int32_t before = s->streamByteCount;
  if (dataBytes > 0) RT_CALL(S_bytes, CvLib::readFullyCounted(in, data, 0, dataBytes), kThrown);
  // A short read is recognised by how far the counter moved.
  if (s->streamByteCount - before < dataBytes) table->problem = "text bytes cut short";
  table->consumed = s->streamByteCount - base;
  table->count = count;
  table->offsets = offsets;
  table->data = data;
  return {};
}

std::string PackLabelOf(String* name) { return name ? name->toCString() : std::string("(none)"); }

// The count and both arrays must change together: getString checks an id against textCount and
// then reads offsets[id + 1] without another check.
void UseTable(CvLib_Statics* s, const TableRead& table) {
  s->textCount = table.count;
  s->textOffsets = table.offsets;
  s->textData = table.data;
}

// Table `entry` of the current pack; problem set when it is missing or does
// not hold together. packPosition counts what was read.
MayThrow<void> ReadPackTable(CvLib_Statics* s, int32_t entry, TableRead* table,
                             LocalRoots<2>* roots) {
  RT_ENTRY();
  enum : int32_t { S_open, S_read };
  int32_t size = 0;
  RT_ASSIGN(size, S_open, CvLib::openPackEntry(entry), kThrown);
  if (size <= 0) {
    table->problem = "entry empty";
    return {};
  }
  s->streamByteCount = 0;
  // The entry's size is the limit, so a damaged count or offset cannot make the read run on into
  // the next entry.
  RT_CALL(S_read, ReadTable(s->packStream, size, table, roots), kThrown);
  s->packPosition = AddInt32(s->packPosition, table->consumed);
  return {};
}

}  // namespace

void CvLib::StaticInitTexts() {
  CvLib_Statics* s = CvLibStatics("CvLib::StaticInitTexts");
  if (!s) return;
  s->textEncoding = LibraryStringConstant(kStr_TextEncoding);
  ObjectArray* codes = NewObjectArray(k_String, kLanguageCount);
  s->languageCodes = codes;
  for (int32_t i = 0; codes && i < kLanguageCount; ++i) {
    codes->Set(i, LibraryStringConstant(kStr_LanguageCode0 + i));
  }
}

MayThrow<int32_t> CvLib::readTextTable(java_io_InputStream* in) {
  RT_ENTRY();
  enum : int32_t { S_read };
  CvLib_Statics* s = CvLibStatics("CvLib::readTextTable");
  if (!s) return 0;
  // Clearing first means that a refused table leaves no texts rather than the old ones. This path
  // does not call decodeAllStrings, so getString decodes from the raw bytes at each call.
  clearTextTable();
  TableRead table;
  LocalRoots<2> roots;
  RT_CALL(S_read, ReadTable(in, kUnlimited, &table, &roots), kThrown);
  if (table.problem) {
    LogMessage("text table: %s", table.problem);
    return table.consumed;
  }
  UseTable(s, table);
  return table.consumed;
}

// Joins two tables into one numbering: A's texts keep their numbers and B's follow from a.count.
// The result is decoded at once. If A is refused or the joined arrays cannot be made, the table
// stays cleared.
MayThrow<void> CvLib::loadTextPack(String* packName, int32_t entryA, int32_t entryB) {
  RT_ENTRY();
  enum : int32_t { S_open, S_tableA, S_tableB, S_close };
  CvLib_Statics* s = CvLibStatics("CvLib::loadTextPack");
  if (!s) return {};
  clearTextTable();
  RT_CALL(S_open, openPack(packName), kThrown);
  TableRead a;
  // A has its own roots, so its arrays stay held while table B is read.
  LocalRoots<2> rootsA;
  RT_CALL(S_tableA, ReadPackTable(s, entryA, &a, &rootsA), kThrown);
  TableRead b;
  LocalRoots<2> rootsB;
  if (!a.problem) RT_CALL(S_tableB, ReadPackTable(s, entryB, &b, &rootsB), kThrown);
  // The pack is closed before the problems are looked at, so a refused table does not leave it
  // open.
  RT_CALL(S_close, closePack(), kThrown);
  // Without table A no number is known to mean what the code asks for; a
  // table B that cannot be used leaves A's texts alone.
  if (a.problem) {
    LogMessage("text pack %s: table %d %s; no texts", PackLabelOf(packName).c_str(),
               static_cast<int>(entryA), a.problem);
    return {};
  }
  // A's last offset is its length in bytes, and so the distance B's texts move in the joined data.
  int32_t shift = a.offsets->Get(a.count);
  if (!b.problem && static_cast<int64_t>(shift) + (b.count > 0 ? b.offsets->Get(b.count) : 0) >
                        std::numeric_limits<int32_t>::max()) {
    b.problem = "texts too long to join";
  }
  if (b.problem) {
    LogMessage("text pack %s: table %d %s", PackLabelOf(packName).c_str(),
               static_cast<int>(entryB), b.problem);
    // An empty B lets the join below run unchanged with A alone. Its offsets are then null, which
    // is why they are read only when b.count is above 0.
    b = TableRead{};
  }
  // This cannot overflow: ReadTable holds each count below a quarter of the int32 range.
  int32_t total = a.count + b.count;
  int32_t dataBytes = shift + (b.count > 0 ? b.offsets->Get(b.count) : 0);
  IntArray* offsets = NewIntArray(total + 1);
  rootsB[0] = offsets;
  ByteArray* data = NewByteArray(dataBytes);
  rootsB[1] = data;
  if (!offsets || !data || offsets->ElementCount() != total + 1 ||
      data->ElementCount() != dataBytes) {
    return {};
  }
  for (int32_t i = 0; i <= a.count; ++i) offsets->Set(i, a.offsets->Get(i));
  // Starts at 1 because B's offset 0 is A's last one. A with 0, 3, 7 and B with 0, 2 join to 0, 3,
  // 7, 9, and B's first text becomes number 2.
  for (int32_t i = 1; i <= b.count; ++i) offsets->Set(a.count + i, shift + b.offsets->Get(i));
  java_lang_System::arraycopy(a.data, 0, data, 0, shift);
  if (b.count > 0) java_lang_System::arraycopy(b.data, 0, data, shift, dataBytes - shift);
  s->textCount = total;
  s->textOffsets = offsets;
  s->textData = data;
  decodeAllStrings();
  return {};
}

String* CvLib::getString(int32_t id) {
  CvLib_Statics* s = CvLibStatics("CvLib::getString");
  if (!s) return nullptr;
  // Once the texts are decoded this array is the only source, as decodeAllStrings drops the bytes
  // and offsets. Repeated calls then return the same String object.
  if (s->textStrings) {
    if (id < 0 || id >= s->textStrings->Length()) {
      LogMessage("getString: no text %d", static_cast<int>(id));
      return nullptr;
    }
    return static_cast<String*>(s->textStrings->Get(id));
  }
  if (!s->textOffsets || !s->textData || id < 0 || id >= s->textCount) {
    LogMessage("getString: no text %d", static_cast<int>(id));
    return nullptr;
  }
  int32_t start = s->textOffsets->Get(id);
  int32_t end = s->textOffsets->Get(id + 1);
  // A text of no bytes gives null, as an unknown number does but without a log line;
  // getStringOrEmpty turns both into the empty text. A malformed text instead comes back from
  // decodeUtf8 as an empty String.
  if (start == end) return nullptr;
  if (s->textEncoding && s->textEncoding->equals(LibraryStringConstant(kStr_TextEncoding))) {
    return decodeUtf8(s->textData, start, end - start);
  }
  String* text = New<String>();
  if (text) text->_init_ByteArray_int_int_String(s->textData, start, end - start, s->textEncoding);
  return text;
}

String* CvLib::getStringOrEmpty(int32_t id) {
  String* text = getString(id);
  return text ? text : LibraryStringConstant(kStr_Empty);
}

String* CvLib::decodeUtf8(ByteArray* bytes, int32_t off, int32_t len) {
  // The sum is taken in 64 bits so that a large off plus len cannot wrap and pass the test.
  if (!bytes || off < 0 || len < 0 || static_cast<int64_t>(off) + len > bytes->ElementCount()) {
    LogError("decodeUtf8: range %d+%d outside the array", static_cast<int>(off),
             static_cast<int>(len));
    return LibraryStringConstant(kStr_Empty);
  }
  // UTF-8 never yields more UTF-16 units than it has bytes (a 4-byte sequence gives two), so len
  // units are enough. The extra one keeps the buffer from being empty when len is 0.
  std::vector<char16_t> units(static_cast<size_t>(len) + 1);
  // No allocation between taking the bytes and decoding them.
  int32_t count = pack_format::DecodeTextUtf8(bytes->Bytes() + off, len, units.data());
  if (count < 0) return LibraryStringConstant(kStr_Empty);
  return NewStringFromUnits(units.data(), count);
}

void CvLib::decodeAllStrings() {
  CvLib_Statics* s = CvLibStatics("CvLib::decodeAllStrings");
  if (!s) return;
  ObjectArray* strings = NewObjectArray(k_String, s->textCount);
  // Without room for the array the raw table stays, and getString goes on decoding single texts
  // from it.
  if (!strings) return;
  LocalRoots<1> roots;
  roots[0] = strings;
  // textStrings must still be null here, or getString would answer from it instead of the bytes.
  // That is why loadTextPack clears the table first and the array is published only after the
  // loop. The root holds it while getString allocates.
  for (int32_t i = 0; i < s->textCount; ++i) strings->Set(i, getString(i));
  s->textStrings = strings;
  s->textData = nullptr;
  s->textOffsets = nullptr;
  // Asked for after the raw arrays are let go, so that they can be collected too.
  java_lang_SystemClass::gc();
}

void CvLib::clearTextTable() {
  CvLib_Statics* s = CvLibStatics("CvLib::clearTextTable");
  if (!s) return;
  if (s->textStrings) {
    // Emptying the slots releases the strings even if something else still holds the array.
    for (int32_t i = 0; i < s->textStrings->ElementCount(); ++i) s->textStrings->Set(i, nullptr);
  }
  s->textStrings = nullptr;
  s->textOffsets = nullptr;
  s->textData = nullptr;
  s->textCount = 0;
}

String* CvLib::getLanguageCode(int32_t i) {
  CvLib_Statics* s = CvLibStatics("CvLib::getLanguageCode");
  if (!s || !s->languageCodes || i < 0 || i >= kLanguageCount) return nullptr;
  return static_cast<String*>(s->languageCodes->Get(i));
}

// A placeholder is '%', one character that is not looked at, and a digit naming the argument, so
// at most ten arguments can be reached. With arguments "a" and "b", "%s1 of %s0" gives "b of a". A
// format without '%' comes back as the same object.
String* CvLib::formatString(String* format, ObjectArray* args) {
  if (!format || format->indexOf('%') < 0) return format;
  StringBuffer* sb = New<StringBuffer>();
  if (!sb) return format;
  LocalRoots<3> roots;
  roots[0] = sb;
  roots[1] = format;
  roots[2] = args;
  sb->_init_();
  int32_t length = format->length();
  int32_t argCount = args ? args->ElementCount() : 0;
  int32_t from = 0;
  int32_t i = 0;
  while (true) {
    i = format->indexOf('%', i);
    // A '%' in last place cannot start a placeholder, so "100%" ends the search and is copied with
    // the tail.
    if (i < 0 || i == length - 1) break;
    char16_t digit = i + 2 < length ? format->charAt(i + 2) : 0;
    int32_t d = digit >= u'0' && digit <= u'9' ? digit - u'0' : -1;
    // A digit with no argument of its number stays text, as a stray '%' does.
    if (d < 0 || d >= argCount) {
      // from stays where it was, so the skipped '%' is copied with the next stretch of plain text.
      i += 1;
      continue;
    }
    sb->insert(sb->length(), format->Units() + from, i - from);
    sb->append_Object(args->Get(d));
    // The search goes on in format, not in the built text, so a '%' inside an argument is never
    // expanded.
    i += 3;
    from = i;
  }
  sb->insert(sb->length(), format->Units() + from, length - from);
  return sb->toString();
}

String* CvLib::formatStringWith(String* format, Object* arg) {
  LocalRoots<2> roots;
  roots[0] = format;
  roots[1] = arg;
  ObjectArray* args = NewObjectArray(k_Object, 1);
  // If the array cannot be made, formatString sees no arguments and leaves the placeholders as
  // text. With one argument, only digit 0 is replaced.
  if (args) args->Set(0, arg);
  return formatString(format, args);
}
