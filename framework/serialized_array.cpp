// Serialized arrays and the counting stream reads they are read with. The
// reader stops at the first byte the data do not hold and answers null for
// the whole array, so a cut or damaged array can neither recurse without end
// nor make a long run of empty reads; within a pack entry it never reads
// past the entry.

#include <cstdint>
#include <limits>

#include "framework/caught_read.h"
#include "framework/cvlib.h"
#include "framework/pack_format.h"
#include "runtime/array_copy.h"
#include "runtime/java_math.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"

namespace {

using pack_format::ArrayKind;

constexpr int32_t kUnlimited = std::numeric_limits<int32_t>::max();

// One array read: the stream, the bytes it may still take (counted by
// streamByteCount from `base`), and the first fault met.
struct ArrayRead {
  java_io_InputStream* stream;
  int32_t base;
  int32_t limit;
  const char* problem;
};

int32_t Consumed(const ArrayRead& read, const CvLib_Statics* s) { return s->streamByteCount - read.base; }

// `count` bytes little-endian as an unsigned value, or false at the end of
// what the read may take.
MayThrow<bool> ReadValue(ArrayRead* read, CvLib_Statics* s, int32_t count, uint32_t* value) {
  RT_ENTRY();
  enum : int32_t { S_byte };
  uint32_t bits = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (Consumed(*read, s) >= read->limit) {
      read->problem = "data end inside an array";
      return false;
    }
    int32_t b = 0;
    RT_ASSIGN(b, S_byte, CvLib::readByteCounted(read->stream), kThrown);
    if (b < 0) {
      read->problem = "data end inside an array";
      return false;
    }
    bits |= static_cast<uint32_t>(b) << (8 * i);
  }
  *value = bits;
  return true;
}

int32_t SignExtend(uint32_t bits, int32_t bytes) {
  if (bytes == 1) return static_cast<int8_t>(bits);
  if (bytes == 2) return static_cast<int16_t>(bits);
  return static_cast<int32_t>(bits);
}

Array* NewArrayOfKind(ArrayKind kind, int32_t count) {
  switch (kind) {
    case ArrayKind::kBytes:
      return NewByteArray(count);
    case ArrayKind::kShorts:
      return NewShortArray(count);
    case ArrayKind::kInts:
      return NewIntArray(count);
    case ArrayKind::kObjects:
      break;
  }
  return NewObjectArray(k_Object, count);
}

void StoreElement(Array* array, ArrayKind kind, int32_t i, int32_t value) {
  switch (kind) {
    case ArrayKind::kBytes:
      static_cast<ByteArray*>(array)->Set(i, static_cast<int8_t>(value));
      break;
    case ArrayKind::kShorts:
      static_cast<ShortArray*>(array)->Set(i, static_cast<int16_t>(value));
      break;
    case ArrayKind::kInts:
      static_cast<IntArray*>(array)->Set(i, value);
      break;
    case ArrayKind::kObjects:
      break;
  }
}

// One array at nesting level `depth` (1 for the outermost); null with
// read->problem set when the data do not hold it.
MayThrow<Object*> ReadArrayAt(ArrayRead* read, CvLib_Statics* s, int32_t depth) {
  RT_ENTRY();
  enum : int32_t { S_type, S_count, S_element, S_nested };
  if (depth > pack_format::kMaxArrayDepth) {
    read->problem = "arrays nest deeper than 16 levels";
    return nullptr;
  }
  uint32_t type = 0;
  uint32_t count = 0;
  bool whole = false;
  RT_ASSIGN(whole, S_type, ReadValue(read, s, 1, &type), kThrown);
  if (!whole) return nullptr;
  RT_ASSIGN(whole, S_count, ReadValue(read, s, type & pack_format::kArrayWideCount ? 2 : 1, &count),
            kThrown);
  if (!whole) return nullptr;
  ArrayKind kind = pack_format::KindOfArrayType(static_cast<int32_t>(type));
  // Each element takes at least a byte (a nested array two): a count the
  // data cannot hold is refused before anything is made for it.
  int32_t bytes = pack_format::StoredElementBytes(static_cast<int32_t>(type));
  int64_t least = static_cast<int64_t>(count) * (bytes == 0 ? 2 : bytes);
  if (least > static_cast<int64_t>(read->limit) - Consumed(*read, s)) {
    read->problem = "an array's count runs past its data";
    return nullptr;
  }
  Array* array = NewArrayOfKind(kind, static_cast<int32_t>(count));
  if (!array || array->ElementCount() != static_cast<int32_t>(count)) {
    read->problem = "no room for an array";
    return nullptr;
  }
  LocalRoots<1> roots;
  roots[0] = array;
  for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) {
    if (kind == ArrayKind::kObjects) {
      Object* element = nullptr;
      RT_ASSIGN(element, S_nested, ReadArrayAt(read, s, depth + 1), kThrown);
      if (read->problem) return nullptr;
      static_cast<ObjectArray*>(array)->Set(i, element);
      continue;
    }
    uint32_t bits = 0;
    RT_ASSIGN(whole, S_element, ReadValue(read, s, bytes, &bits), kThrown);
    if (!whole) return nullptr;
    StoreElement(array, kind, i, SignExtend(bits, bytes));
  }
  return array;
}

// Reads one array taking at most `limit` bytes of the stream; the pack
// reader passes the entry's size.
MayThrow<Object*> ReadArrayWithin(java_io_InputStream* s, int32_t limit) {
  RT_ENTRY();
  CvLib_Statics* statics = CvLibStatics("CvLib::readArray");
  if (!statics) return nullptr;
  if (!s) {
    LogMessage("readArray: no stream");
    return nullptr;
  }
  ArrayRead read{s, statics->streamByteCount, limit, nullptr};
  Object* array = MayThrowAccess::Take(ReadArrayAt(&read, statics, 1));
  switch (CatchReadException()) {
    case CaughtRead::kOther:
      return kThrown;
    case CaughtRead::kException:
      return nullptr;
    case CaughtRead::kNothing:
      break;
  }
  if (read.problem) {
    LogMessage("readArray: %s", read.problem);
    return nullptr;
  }
  return array;
}

}  // namespace

MayThrow<Object*> CvLib::readArray(java_io_InputStream* s) { return ReadArrayWithin(s, kUnlimited); }

MayThrow<Object*> CvLib::readPackArray(int32_t entry) {
  RT_ENTRY();
  enum : int32_t { S_open, S_read };
  CvLib_Statics* s = CvLibStatics("CvLib::readPackArray");
  if (!s) return nullptr;
  int32_t size = 0;
  RT_ASSIGN(size, S_open, openPackEntry(entry), kThrown);
  // An empty entry holds no array; reading on would take the next entry's.
  if (size <= 0) return nullptr;
  s->streamByteCount = 0;
  Object* array = nullptr;
  RT_ASSIGN(array, S_read, ReadArrayWithin(s->packStream, size), kThrown);
  s->packPosition = AddInt32(s->packPosition, s->streamByteCount);
  return array;
}

MayThrow<int32_t> CvLib::readByteCounted(java_io_InputStream* s) {
  RT_ENTRY();
  enum : int32_t { S_read };
  CvLib_Statics* statics = CvLibStatics("CvLib::readByteCounted");
  if (!statics || !s) return -1;
  int32_t value = 0;
  RT_ASSIGN(value, S_read, s->read(), kThrown);
  if (value >= 0) statics->streamByteCount = AddInt32(statics->streamByteCount, 1);
  return value;
}

MayThrow<int32_t> CvLib::readU16Counted(java_io_InputStream* s) {
  RT_ENTRY();
  enum : int32_t { S_low, S_high };
  int32_t low = 0;
  int32_t high = 0;
  RT_ASSIGN(low, S_low, readByteCounted(s), kThrown);
  RT_ASSIGN(high, S_high, readByteCounted(s), kThrown);
  return (low & 0xFF) | ((high & 0xFF) << 8);
}

MayThrow<int32_t> CvLib::readS32Counted(java_io_InputStream* s) {
  RT_ENTRY();
  enum : int32_t { S_byte };
  uint32_t bits = 0;
  for (int32_t i = 0; i < 4; ++i) {
    int32_t b = 0;
    RT_ASSIGN(b, S_byte, readByteCounted(s), kThrown);
    bits |= static_cast<uint32_t>(b & 0xFF) << (8 * i);
  }
  return static_cast<int32_t>(bits);
}

MayThrow<int32_t> CvLib::readFullyCounted(java_io_InputStream* s, ByteArray* b, int32_t off,
                                          int32_t len) {
  RT_ENTRY();
  CvLib_Statics* statics = CvLibStatics("CvLib::readFullyCounted");
  if (!statics || !s || len <= 0) return 0;
  if (!b || off < 0 || static_cast<int64_t>(off) + len > b->ElementCount()) {
    LogError("readFullyCounted: range %d+%d outside the array", static_cast<int>(off),
             static_cast<int>(len));
    return 0;
  }
  int32_t got = 0;
  while (got < len) {
    int32_t n = MayThrowAccess::Take(s->read(b, off + got, len - got));
    CaughtRead caught = CatchReadException();
    if (caught == CaughtRead::kOther) return kThrown;
    if (caught == CaughtRead::kException || n <= 0) break;
    got += n;
  }
  statics->streamByteCount = AddInt32(statics->streamByteCount, got);
  return len;
}

int32_t CvLib::readS16LE(ByteArray* bytes, int32_t off) {
  if (!bytes) {
    LogError("readS16LE: null array");
    return 0;
  }
  return (bytes->Get(off) & 0xFF) | (static_cast<int32_t>(bytes->Get(off + 1)) << 8);
}

void CvLib::copyArray(Object* src, int32_t srcPos, Object* dst, int32_t dstPos, int32_t len) {
  java_lang_System::arraycopy(src, srcPos, dst, dstPos, len);
}
