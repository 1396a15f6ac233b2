/*
 * Checks the tables of packs, arrays and texts, and computes the positions and codes that follow
 * from them. The problem functions answer a message or null and must run before the lookups, which
 * index the tables without checking them again. Nothing here allocates or keeps state; callers
 * supply the tables and the text output buffer.
 */
#include "framework/pack_format.h"

namespace pack_format {

const char* PackHeaderProblem(int32_t entryCount, int32_t partCount, const int16_t* firstEntries) {
  if (partCount < 1) return "part count below 1";
  if (entryCount < 0) return "negative entry count";
  if (firstEntries[0] != 0) return "part 0 does not start at entry 0";
  for (int32_t p = 1; p < partCount; ++p) {
    // Strict ascent means every part holds at least one entry, except the single part of an empty
    // pack.
    if (firstEntries[p] <= firstEntries[p - 1]) return "first entries of the parts do not ascend";
    if (firstEntries[p] >= entryCount) return "a part starts past the last entry";
  }
  return nullptr;
}

int32_t PartEntryCount(int32_t entryCount, int32_t partCount, const int16_t* firstEntries,
                       int32_t part) {
  // The last part has no successor, so the entry count closes it: with 10 entries and parts
  // starting at 0, 4 and 7, part 2 holds 3.
  int32_t end = part + 1 < partCount ? firstEntries[part + 1] : entryCount;
  return end - firstEntries[part];
}

int32_t PartOfEntry(int32_t partCount, const int16_t* firstEntries, int32_t entry) {
  int32_t p = partCount - 1;
  while (p > 0 && firstEntries[p] > entry) --p;
  return p < 0 ? 0 : p;
}

int64_t PartDataStart(int32_t part, int32_t partCount, int32_t partEntries) {
  // The extra offset is the end of the last entry. Part 0 of a pack with 3 parts, itself holding 4
  // entries, starts its data at 4 + 6 + 20 = 30.
  int64_t table = static_cast<int64_t>(kOffsetBytes) * (partEntries + 1);
  if (part != 0) return table;
  return kHeaderFixedBytes + 2 * static_cast<int64_t>(partCount) + table;
}

const char* OffsetTableProblem(const int32_t* offsets, int32_t count, int64_t dataStart,
                               int64_t partLength) {
  if (count < 1) return "no offsets";
  if (offsets[0] < dataStart) return "an entry starts inside the header";
  for (int32_t i = 1; i < count; ++i) {
    // Equal offsets are allowed and mark an empty entry. With the order proven, checking the first
    // and last offsets bounds all the others.
    if (offsets[i] < offsets[i - 1]) return "offsets decrease";
  }
  if (offsets[count - 1] > partLength) return "an entry ends past the end of its part";
  return nullptr;
}

ArrayKind KindOfArrayType(int32_t type) {
  switch (type & kArrayKindMask) {
    case kArrayKindBytes:
      return ArrayKind::kBytes;
    case kArrayKindShorts:
      return ArrayKind::kShorts;
    case kArrayKindInts:
      return ArrayKind::kInts;
    default:
      return ArrayKind::kObjects;
  }
}

int32_t StoredElementBytes(int32_t type) {
  // Type 0x12 is an int[] with width code 1, stored as 2 bytes per element.
  int32_t width = (type & 0xFF) >> kArrayWidthShift;
  switch (KindOfArrayType(type)) {
    case ArrayKind::kBytes:
      return 1;
    case ArrayKind::kShorts:
      return width == 0 ? 1 : 2;
    case ArrayKind::kInts:
      return width == 0 ? 1 : width == 1 ? 2 : 4;
    case ArrayKind::kObjects:
      break;
  }
  return 0;
}

// Inverse of the two readers above: ints of 4 bytes with a wide count give 2 | 0x20 | 8 = 0x2A.
int32_t ArrayTypeCode(ArrayKind kind, int32_t elementBytes, bool wideCount) {
  int32_t code = 0;
  switch (kind) {
    case ArrayKind::kBytes:
      code = kArrayKindBytes;
      break;
    case ArrayKind::kShorts:
      code = kArrayKindShorts | (elementBytes == 2 ? 1 << kArrayWidthShift : 0);
      break;
    case ArrayKind::kInts:
      code = kArrayKindInts | (elementBytes == 2   ? 1 << kArrayWidthShift
                               : elementBytes == 4 ? 2 << kArrayWidthShift
                                                   : 0);
      break;
    case ArrayKind::kObjects:
      code = kArrayKindObjects;
      break;
  }
  return code | (wideCount ? kArrayWideCount : 0);
}

const char* TextOffsetsProblem(const int32_t* ends, int32_t count, int64_t dataBytes) {
  int32_t previous = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (ends[i] < previous) return "text end offsets decrease";
    previous = ends[i];
  }
  if (previous > dataBytes) return "texts end past the table's data";
  return nullptr;
}

namespace {

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

int32_t DecodeTextUtf8(const uint8_t* bytes, int32_t length, char16_t* out) {
  int32_t units = 0;
  int32_t i = 0;
  while (i < length) {
    // The 3-byte test must precede the 2-byte one, because a lead such as 0xE2 passes both.
    uint8_t b = bytes[i];
    if (b < 0x80) {
      out[units++] = b;
      i += 1;
    } else if ((b & 0xE0) == 0xE0) {
      // The length is tested first, so a cut form is never read past its end. E2 82 AC gives the
      // unit 0x20AC.
      if (i + 2 >= length || !IsContinuation(bytes[i + 1]) || !IsContinuation(bytes[i + 2])) {
        return -1;
      }
      out[units++] = static_cast<char16_t>(((b & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                           (bytes[i + 2] & 0x3F));
      i += 3;
    } else if ((b & 0xC0) == 0xC0) {
      if (i + 1 >= length || !IsContinuation(bytes[i + 1])) return -1;
      out[units++] = static_cast<char16_t>(((b & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
      i += 2;
    } else {
      return -1;
    }
  }
  return units;
}

}  // namespace pack_format
