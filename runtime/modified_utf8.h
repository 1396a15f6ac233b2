#pragma once
// Modified UTF-8, the string form of the data streams, the archive index and
// "/constants.bin": each 16-bit unit is encoded by itself as 1 byte (1..0x7F),
// 2 bytes (0 and 0x80..0x7FF) or 3 bytes (0x800..0xFFFF), so unit 0 is C0 80 and
// a surrogate pair takes six bytes. In a stream the bytes follow an unsigned
// big-endian 16-bit byte count.
//
// Pure functions over caller buffers; the data streams map a status to their
// exception, the readers of files to their log line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The 16-bit byte count limits one encoded string to this many bytes.
constexpr size_t kMutf8MaxBytes = 65535;

enum class Mutf8Status : int32_t {
  kOk = 0,
  kBadLeadByte,       // a unit starts with 0x80..0xBF or 0xF0..0xFF
  kBadContinuation,   // a byte after a 2- or 3-byte lead is not 10xxxxxx
  kTruncated,         // a 2- or 3-byte form is cut by the end of the string
  kEndOfData,         // the byte count, or the bytes it promises, run past the data
  kTooLong,           // the encoded form would exceed kMutf8MaxBytes
  kOutputTooSmall,    // the caller's buffer cannot take the result
};

// Short English text for logs and tool messages, e.g. "bad lead byte".
const char* Mutf8StatusText(Mutf8Status status);

// Bytes that `count` units take encoded (without the byte count); may exceed
// kMutf8MaxBytes, which the caller then refuses.
size_t Mutf8EncodedLength(const char16_t* units, size_t count);

// Encodes the units into out[0..capacity). Refuses text longer than
// kMutf8MaxBytes encoded (kTooLong) before writing anything.
Mutf8Status Mutf8Encode(const char16_t* units, size_t count, uint8_t* out, size_t capacity,
                        size_t* written);

struct Mutf8DecodeResult {
  Mutf8Status status;
  size_t units;        // units written to the output (those before the fault)
  size_t errorOffset;  // byte offset of the faulty form; `length` when kOk
};

// Decodes `length` bytes into out[0..capacity); `length` units always suffice.
// Over-long forms (C0 80, E0 80 80, C1 81 ...) are accepted, as the streams do.
Mutf8DecodeResult Mutf8Decode(const uint8_t* bytes, size_t length, char16_t* out,
                              size_t capacity);

// Convenience forms for native code that keeps its text in std containers.
Mutf8Status Mutf8EncodeString(std::u16string_view text, std::vector<uint8_t>* bytes);
Mutf8Status Mutf8DecodeString(const uint8_t* bytes, size_t length, std::u16string* text,
                              size_t* errorOffset = nullptr);

// A stream string at data[*offset]: the big-endian byte count, then the bytes.
// On success *offset moves past it; on failure *offset is left where it was
// and *errorOffset (optional) holds the absolute offset of the fault: the
// string's start for kEndOfData, the faulty form otherwise.
Mutf8Status Mutf8ReadPrefixed(const uint8_t* data, size_t length, size_t* offset,
                              std::u16string* text, size_t* errorOffset = nullptr);
// Appends the byte count and the bytes; refuses (kTooLong) without appending.
Mutf8Status Mutf8AppendPrefixed(std::u16string_view text, std::vector<uint8_t>* out);
