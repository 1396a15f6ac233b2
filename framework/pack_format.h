#pragma once
// The numbers of the resource pack, serialized array and text table formats,
// and the checks a reader makes before it trusts what a file says about
// itself. Shared by the framework's readers and the archive builder's writers
// and validators, so that both sides name each value the same way and refuse
// the same data. Every multi-byte value of these formats is little-endian.
//
// Resource pack, part 0:
//   s16 entry count N, s16 part count P, P x s16 first entry of each part,
//   then part 0's offset table, then entry data.
// Part n >= 1: its offset table, then entry data.
// An offset table holds (entries of the part + 1) s32 offsets, absolute in
// the part file, non-decreasing; entry k of part p is the bytes
// [offset[k - first(p)], offset[k - first(p) + 1]). A non-empty entry starts
// with one type byte.
//
// Serialized array: type t (u8), count (u8, or u16 when t & 8), elements by
// t & 7 (0 byte[], 1 short[], 2 int[], 3..7 Object[] of nested arrays) and,
// for short[] and int[], by the width code t >> 4.
//
// Text table: s32 count, count x s32 end offsets (cumulative, relative to the
// text bytes), then the text bytes, UTF-8.

#include <cstddef>
#include <cstdint>

namespace pack_format {

// ---- resource packs ---------------------------------------------------------
constexpr int32_t kHeaderFixedBytes = 4;  // N and P
constexpr int32_t kMaxEntries = 32767;    // N is a signed 16-bit number
constexpr int32_t kOffsetBytes = 4;

// Why a pack header cannot be used, or null when it can: P >= 1, N >= 0,
// first[0] = 0, first entries strictly ascending and below N (an empty pack
// has one part).
const char* PackHeaderProblem(int32_t entryCount, int32_t partCount, const int16_t* firstEntries);

// Entries held by part p of a header that PackHeaderProblem accepted.
int32_t PartEntryCount(int32_t entryCount, int32_t partCount, const int16_t* firstEntries,
                       int32_t part);

// The last part whose first entry is <= entry (0 when none is).
int32_t PartOfEntry(int32_t partCount, const int16_t* firstEntries, int32_t entry);

// Why an offset table cannot be used, or null when it can: the offsets are
// non-decreasing, the first does not point into the header and table before
// it (`dataStart`), and the last stays inside the part (`partLength`).
const char* OffsetTableProblem(const int32_t* offsets, int32_t count, int64_t dataStart,
                               int64_t partLength);

// Where part p's entry data may start: after the header (part 0) and the
// offset table.
int64_t PartDataStart(int32_t part, int32_t partCount, int32_t partEntries);

// ---- serialized arrays --------------------------------------------------------
constexpr int32_t kArrayWideCount = 0x08;  // the count is u16
constexpr int32_t kArrayKindMask = 0x07;
constexpr int32_t kArrayKindBytes = 0;
constexpr int32_t kArrayKindShorts = 1;
constexpr int32_t kArrayKindInts = 2;
constexpr int32_t kArrayKindObjects = 3;  // 3..7 all read as Object[]
constexpr int32_t kArrayWidthShift = 4;
// Nesting the reader follows; deeper data is refused (the builder stays within it).
constexpr int32_t kMaxArrayDepth = 16;

enum class ArrayKind : uint8_t { kBytes, kShorts, kInts, kObjects };

ArrayKind KindOfArrayType(int32_t type);
// Bytes per stored element of a typed array: 1, 2 or 4; 0 for Object[].
int32_t StoredElementBytes(int32_t type);
// The canonical type code of a kind, element width (1, 2 or 4) and count form.
int32_t ArrayTypeCode(ArrayKind kind, int32_t elementBytes, bool wideCount);

// ---- text tables --------------------------------------------------------------
constexpr int32_t kTextCountBytes = 4;

// Why a text table's end offsets cannot be used, or null: each at least the
// one before it (the first at least 0) and the last within `dataBytes`.
const char* TextOffsetsProblem(const int32_t* ends, int32_t count, int64_t dataBytes);

// The game's UTF-8 decoding of one text: one unit per 1-, 2- or 3-byte form;
// lead bytes 0xE0..0xFF take the 3-byte form (0xF0..0xFF with their high bits
// dropped) and only that, 0xC0..0xDF the 2-byte form. Any byte that starts no
// complete form of its lead makes the whole text malformed: answers -1 (so a
// cut 3-byte form such as E2 82 at the end is malformed, never a 2-byte
// unit). Otherwise the units written to out (at most `length`).
int32_t DecodeTextUtf8(const uint8_t* bytes, int32_t length, char16_t* out);

// ---- little-endian helpers ----------------------------------------------------
inline int32_t ReadS16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline int32_t ReadU16(const uint8_t* p) { return p[0] | (p[1] << 8); }
inline int32_t ReadS32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace pack_format
