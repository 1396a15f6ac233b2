/*
 * Decodes the string-constant table and describes the outcome in one line. ReadConstantsFile
 * checks the count first, then reads string after string, with the offset of one read being the
 * start of the next. The first fault ends the loop and pads the table with empty texts, and the
 * result carries the counts and offsets that DescribeConstantsFile prints.
 */
#include "runtime/constants_file.h"

#include <algorithm>
#include <cstdio>

#include "runtime/modified_utf8.h"

namespace {

constexpr size_t kCountBytes = 4;
constexpr size_t kMinStringBytes = 2;  // an empty string is its byte count alone

// Widening to unsigned before the shifts keeps a high first byte out of a signed shift. Bytes 00
// 00 01 17 give 279.
int32_t ReadInt32(const uint8_t* p) {
  uint32_t value = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                   (static_cast<uint32_t>(p[2]) << 8) | p[3];
  return static_cast<int32_t>(value);
}

// Table length after a fault: the declared count, but never more entries than
// the data could have held, so a damaged count cannot ask for gigabytes.
size_t FallbackLength(int32_t declared, size_t length) {
  // Needs length to be at least 4, or the subtraction would wrap, and declared not to be negative;
  // the reader returns early in both cases. With 104 bytes and a count of 279 the result is 50.
  size_t most = (length - kCountBytes) / kMinStringBytes;
  return std::min(static_cast<size_t>(declared), most);
}

}  // namespace

ConstantsFileResult ReadConstantsFile(const uint8_t* data, size_t length,
                                      std::vector<std::u16string>* strings) {
  ConstantsFileResult result;
  // Cleared before any check, so the early returns leave an empty table and not old contents.
  strings->clear();
  if (length < kCountBytes) {
    result.status = ConstantsFileStatus::kNoCount;
    return result;
  }
  result.declaredCount = ReadInt32(data);
  result.bytesUsed = kCountBytes;
  if (result.declaredCount < 0) {
    result.status = ConstantsFileStatus::kNegativeCount;
    return result;
  }
  strings->reserve(FallbackLength(result.declaredCount, length));
  size_t offset = kCountBytes;
  for (int32_t i = 0; i < result.declaredCount; ++i) {
    std::u16string text;
    size_t faultAt = offset;
    Mutf8Status status = Mutf8ReadPrefixed(data, length, &offset, &text, &faultAt);
    if (status != Mutf8Status::kOk) {
      result.status = status == Mutf8Status::kEndOfData ? ConstantsFileStatus::kTruncated
                                                        : ConstantsFileStatus::kMalformed;
      result.faultOffset = faultAt;
      // The larger of the two sizes is used so that padding can't drop a string already read.
      strings->resize(std::max(strings->size(), FallbackLength(result.declaredCount, length)));
      return result;
    }
    strings->push_back(std::move(text));
    // Doubles as the index of the next constant: after 12 strings, 0 to 11 are good and a fault
    // belongs to constant 12.
    result.stringsRead = i + 1;
    result.bytesUsed = offset;
  }
  return result;
}

std::string DescribeConstantsFile(const ConstantsFileResult& result) {
  char line[256];
  // Every status needs a case that writes the buffer, since it has no initial text.
  switch (result.status) {
    case ConstantsFileStatus::kOk:
      std::snprintf(line, sizeof line, "%d strings read", result.stringsRead);
      break;
    case ConstantsFileStatus::kNoCount:
      std::snprintf(line, sizeof line, "file too short for its count; the table is empty");
      break;
    case ConstantsFileStatus::kNegativeCount:
      std::snprintf(line, sizeof line, "negative count %d; the table is empty",
                    result.declaredCount);
      break;
    case ConstantsFileStatus::kTruncated:
      std::snprintf(line, sizeof line,
                    "constant %d of %d runs past the end of the data at byte %zu; %d strings "
                    "read, the rest are empty",
                    result.stringsRead, result.declaredCount, result.faultOffset,
                    result.stringsRead);
      break;
    case ConstantsFileStatus::kMalformed:
      std::snprintf(line, sizeof line,
                    "constant %d of %d is not modified UTF-8 at byte %zu; %d strings read, the "
                    "rest are empty",
                    result.stringsRead, result.declaredCount, result.faultOffset,
                    result.stringsRead);
      break;
  }
  return line;
}
