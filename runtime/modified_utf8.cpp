/*
 * Converts between 16-bit units and encoded bytes in layers that keep no state between calls.
 * Encoding measures the text first, checks both limits and then writes without further bounds
 * tests. Decoding validates one form at a time and stops at the first fault. The container
 * functions size their buffers for these two, and the prefixed ones move the offset or extend the
 * vector only on success.
 */
#include "runtime/modified_utf8.h"

namespace {

size_t UnitBytes(char16_t unit) {
  // Unit 0 must fail this test: as C0 80 it leaves no zero byte in the encoded text.
  if (unit >= 1 && unit <= 0x7F) return 1;
  if (unit <= 0x7FF) return 2;  // unit 0 included
  return 3;
}

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Writes one unit at out (room checked by the caller); returns the bytes used.
size_t PutUnit(char16_t unit, uint8_t* out) {
  switch (UnitBytes(unit)) {
    case 1:
      out[0] = static_cast<uint8_t>(unit);
      return 1;
    case 2:
      // Five high bits go in the lead and six in the continuation: 0xE9 becomes C3 A9.
      out[0] = static_cast<uint8_t>(0xC0 | (unit >> 6));
      out[1] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
      return 2;
    default:
      // Split 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
      out[0] = static_cast<uint8_t>(0xE0 | (unit >> 12));
      out[1] = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
      out[2] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
      return 3;
  }
}

}  // namespace

const char* Mutf8StatusText(Mutf8Status status) {
  switch (status) {
    case Mutf8Status::kOk: return "ok";
    case Mutf8Status::kBadLeadByte: return "bad lead byte";
    case Mutf8Status::kBadContinuation: return "bad continuation byte";
    case Mutf8Status::kTruncated: return "sequence cut by the end of the string";
    case Mutf8Status::kEndOfData: return "string runs past the end of the data";
    case Mutf8Status::kTooLong: return "string longer than 65535 bytes encoded";
    case Mutf8Status::kOutputTooSmall: return "output buffer too small";
  }
  return "unknown status";
}

size_t Mutf8EncodedLength(const char16_t* units, size_t count) {
  size_t total = 0;
  for (size_t i = 0; i < count; ++i) total += UnitBytes(units[i]);
  return total;
}

Mutf8Status Mutf8Encode(const char16_t* units, size_t count, uint8_t* out, size_t capacity,
                        size_t* written) {
  *written = 0;
  // Measured with the same UnitBytes that PutUnit switches on, so the total is exact and the loop
  // below cannot pass capacity. A refusal leaves out untouched and *written at 0.
  size_t needed = Mutf8EncodedLength(units, count);
  if (needed > kMutf8MaxBytes) return Mutf8Status::kTooLong;
  if (needed > capacity) return Mutf8Status::kOutputTooSmall;
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) at += PutUnit(units[i], out + at);
  *written = at;
  return Mutf8Status::kOk;
}

Mutf8DecodeResult Mutf8Decode(const uint8_t* bytes, size_t length, char16_t* out,
                              size_t capacity) {
  Mutf8DecodeResult result{Mutf8Status::kOk, 0, length};
  size_t i = 0;
  while (i < length) {
    uint8_t c = bytes[i];
    char16_t unit;
    size_t used;
    if (c < 0x80) {
      unit = c;
      used = 1;
    } else if (c < 0xC0 || c >= 0xF0) {
      result.status = Mutf8Status::kBadLeadByte;
      break;
    } else if (c < 0xE0) {
      // i < length holds here, so the unsigned subtraction cannot wrap; testing the room first
      // keeps the reads below inside the input.
      if (length - i < 2) {
        result.status = Mutf8Status::kTruncated;
        break;
      }
      if (!IsContinuation(bytes[i + 1])) {
        result.status = Mutf8Status::kBadContinuation;
        break;
      }
      // C3 A9 gives (3 << 6) | 0x29 = 0xE9. No minimum value is checked, which is what lets
      // over-long forms through.
      unit = static_cast<char16_t>(((c & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
      used = 2;
    } else {
      if (length - i < 3) {
        result.status = Mutf8Status::kTruncated;
        break;
      }
      if (!IsContinuation(bytes[i + 1]) || !IsContinuation(bytes[i + 2])) {
        result.status = Mutf8Status::kBadContinuation;
        break;
      }
      unit = static_cast<char16_t>(((c & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                   (bytes[i + 2] & 0x3F));
      used = 3;
    }
    // Tested only after the form has proved valid, so a malformed form is reported as such even
    // when the output is already full.
    if (result.units == capacity) {
      result.status = Mutf8Status::kOutputTooSmall;
      break;
    }
    out[result.units++] = unit;
    i += used;
  }
  // i advances only after a unit is stored, so it still points at the first byte of the form that
  // stopped the loop.
  if (result.status != Mutf8Status::kOk) result.errorOffset = i;
  return result;
}

Mutf8Status Mutf8EncodeString(std::u16string_view text, std::vector<uint8_t>* bytes) {
  bytes->clear();
  size_t needed = Mutf8EncodedLength(text.data(), text.size());
  if (needed > kMutf8MaxBytes) return Mutf8Status::kTooLong;
  bytes->resize(needed);
  size_t written = 0;
  // The buffer has exactly the measured size, so kOutputTooSmall cannot occur here.
  return Mutf8Encode(text.data(), text.size(), bytes->data(), bytes->size(), &written);
}

Mutf8Status Mutf8DecodeString(const uint8_t* bytes, size_t length, std::u16string* text,
                              size_t* errorOffset) {
  // Each form takes at least one byte, so length units are enough; the resize below trims the
  // rest. After a fault, text keeps the units decoded before it.
  text->assign(length, u'\0');
  Mutf8DecodeResult result = Mutf8Decode(bytes, length, text->data(), text->size());
  text->resize(result.units);
  if (errorOffset) *errorOffset = result.errorOffset;
  return result.status;
}

Mutf8Status Mutf8ReadPrefixed(const uint8_t* data, size_t length, size_t* offset,
                              std::u16string* text, size_t* errorOffset) {
  size_t at = *offset;
  if (errorOffset) *errorOffset = at;
  // at > length comes first because length - at would wrap around for an offset past the end.
  if (at > length || length - at < 2) return Mutf8Status::kEndOfData;
  size_t count = (static_cast<size_t>(data[at]) << 8) | data[at + 1];
  at += 2;
  if (length - at < count) return Mutf8Status::kEndOfData;
  size_t faultAt = 0;
  Mutf8Status status = Mutf8DecodeString(data + at, count, text, &faultAt);
  if (status != Mutf8Status::kOk) {
    // faultAt counts from the first byte after the count: a string at offset 10 with a fault at 3
    // reports 12 + 3 = 15.
    if (errorOffset) *errorOffset = at + faultAt;
    return status;
  }
  *offset = at + count;
  return Mutf8Status::kOk;
}

Mutf8Status Mutf8AppendPrefixed(std::u16string_view text, std::vector<uint8_t>* out) {
  // Encoded aside first, since the count precedes the bytes and a refusal must leave out
  // unchanged.
  std::vector<uint8_t> encoded;
  Mutf8Status status = Mutf8EncodeString(text, &encoded);
  if (status != Mutf8Status::kOk) return status;
  // The length limit makes two bytes enough: 300 is written as 01 2C.
  out->push_back(static_cast<uint8_t>(encoded.size() >> 8));
  out->push_back(static_cast<uint8_t>(encoded.size() & 0xFF));
  out->insert(out->end(), encoded.begin(), encoded.end());
  return Mutf8Status::kOk;
}
