#pragma once
// Reader of "/constants.bin", the string-constant table: a big-endian int32
// count, then that many strings, each a big-endian u16 byte count and that many
// bytes of modified UTF-8. Constant i is the i-th string.
//
// Every text lookup of the game depends on this table, so a damaged file must
// still leave a usable one. The reader never fails outright: it keeps every
// string it could decode and makes each entry after the first fault the empty
// text, and the result says what went wrong so that the loader can log it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ConstantsFileStatus : int32_t {
  kOk = 0,
  kNoCount,        // fewer than 4 bytes
  kNegativeCount,
  kTruncated,      // a string's byte count or bytes run past the end of the data
  kMalformed,      // a string is not modified UTF-8
};

struct ConstantsFileResult {
  ConstantsFileStatus status = ConstantsFileStatus::kOk;
  int32_t declaredCount = 0;  // as stored; 0 when there is no count
  int32_t stringsRead = 0;    // strings decoded before the fault (all when kOk)
  size_t faultOffset = 0;     // byte offset of the faulty count, string or form
  size_t bytesUsed = 0;       // end of the last string read
};

// Fills *strings with the table. When the file is sound it holds declaredCount
// strings. After a fault it holds the strings read before it followed by empty
// texts up to the declared count, clamped to the most strings the data could
// hold ((length - 4) / 2, each string taking at least its byte count); a
// missing or negative count gives an empty table.
ConstantsFileResult ReadConstantsFile(const uint8_t* data, size_t length,
                                      std::vector<std::u16string>* strings);

// One line for the log, e.g. "constant 12 of 279 runs past the end of the data
// at byte 340; 12 strings read, the rest are empty".
std::string DescribeConstantsFile(const ConstantsFileResult& result);
