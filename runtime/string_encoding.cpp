// The byte encodings of String: decoding in the constructors, encoding in
// getBytes and toCString.

#include <cstring>

#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/modified_utf8.h"
#include "runtime/string_buffer.h"
#include "runtime/string_object.h"

namespace {

// Units a 2- or 3-byte form yields from its bytes, continuation bytes of the
// wrong form included.
char16_t FormUnit(const uint8_t* form) {
  if (form[0] < 0xE0) return static_cast<char16_t>(((form[0] & 0x1F) << 6) | (form[1] & 0x3F));
  return static_cast<char16_t>(((form[0] & 0x0F) << 12) | ((form[1] & 0x3F) << 6) |
                               (form[2] & 0x3F));
}

// Modified UTF-8 that goes on after malformed forms: a complete form with a
// bad continuation byte still yields its unit, a bad lead byte is skipped and
// a form cut by the end of the range ends the text. Each logs
// "UTFDataFormatException". `out` has room for `length` units; returns the
// units written.
int32_t DecodeLenient(const uint8_t* bytes, int32_t length, char16_t* out) {
  size_t at = 0;
  size_t units = 0;
  const size_t end = static_cast<size_t>(length);
  while (at < end) {
    Mutf8DecodeResult run = Mutf8Decode(bytes + at, end - at, out + units, end - units);
    units += run.units;
    if (run.status == Mutf8Status::kOk) break;
    at += run.errorOffset;
    LogError("UTFDataFormatException");
    if (run.status == Mutf8Status::kBadContinuation) {
      out[units++] = FormUnit(bytes + at);
      at += bytes[at] < 0xE0 ? 2 : 3;
    } else if (run.status == Mutf8Status::kBadLeadByte) {
      at += 1;
    } else {
      break;  // cut by the end of the range
    }
  }
  return static_cast<int32_t>(units);
}

// Raw double-byte codes; `out` has room for `length` units.
int32_t DecodeSjis(const uint8_t* bytes, int32_t length, char16_t* out) {
  int32_t units = 0;
  for (int32_t i = 0; i < length;) {
    uint8_t c = bytes[i];
    if (c < 0x80 || (c >= 0xA0 && c <= 0xDF)) {
      out[units++] = c;
      i += 1;
      continue;
    }
    if (i + 1 >= length) {
      LogError("SJISDataFormatException");
      break;
    }
    out[units++] = static_cast<char16_t>((c << 8) | bytes[i + 1]);
    i += 2;
  }
  return units;
}

bool NamesUtf8(String* enc) {
  return enc && (enc->equalsIgnoreCaseCString("UTF-8") || enc->equalsIgnoreCaseCString("UTF8"));
}

// Units per Mutf8Encode call: at most 3 bytes each keeps a call within the
// encoder's 65535-byte limit, which is a stream limit, not a String one.
constexpr int32_t kEncodeChunkUnits = static_cast<int32_t>(kMutf8MaxBytes / 3);

}  // namespace

void String::initEncoded(ByteArray* bytes, int32_t offset, int32_t length, String* enc) {
  if (NamesUtf8(enc)) {
    initUTF8(bytes, offset, length);
  } else if (!enc || enc->equalsCString("ISO-8859-1")) {
    initLatin1(bytes, offset, length);
  } else if (enc->equalsCString("SJIS")) {
    initSJIS(bytes, offset, length);
  } else {
    LogError("encoding not supported");
    SetEmpty();
  }
}

// Both decoders: the scratch buffer is emptied and opened for one unit per
// byte before the bytes are read, since opening it may move the byte block.
void String::initDecoded(const char* who, ByteDecoder decode, ByteArray* bytes, int32_t offset,
                         int32_t length) {
  if (!bytes) {
    LogError("%s bytes=null", who);
    SetEmpty();
    return;
  }
  if (!CheckRange(who, bytes, offset, length)) {
    SetEmpty();
    return;
  }
  StringBuffer* sb = ScratchStringBuffer();
  if (!sb) {
    SetEmpty();
    return;
  }
  sb->setLength(0);
  char16_t* out = sb->OpenGap(0, length);
  if (!out) {
    SetEmpty();
    return;
  }
  sb->setLength(decode(bytes->Bytes() + offset, length, out));
  TakeScratch(sb);
}

void String::initUTF8(ByteArray* bytes, int32_t offset, int32_t length) {
  initDecoded("String::initUTF8", DecodeLenient, bytes, offset, length);
}

void String::initSJIS(ByteArray* bytes, int32_t offset, int32_t length) {
  initDecoded("String::initSJIS", DecodeSjis, bytes, offset, length);
}

ByteArray* String::getBytes() {
  int32_t n = length();
  ByteArray* b = NewByteArray(n);
  if (!b) return nullptr;
  int32_t room = b->ElementCount();
  const char16_t* from = Units();  // after the allocation
  for (int32_t i = 0; i < room && i < n; ++i) b->Elements()[i] = static_cast<int8_t>(from[i] & 0xFF);
  return b;
}

ByteArray* String::getBytes(String* enc) {
  if (NamesUtf8(enc)) return getBytesUTF8();
  LogError("encoding not supported");
  return nullptr;
}

ByteArray* String::getBytesUTF8() {
  int32_t n = length();
  size_t total = Mutf8EncodedLength(Units(), static_cast<size_t>(n));
  if (total > static_cast<size_t>(INT32_MAX)) {
    LogError("String::getBytesUTF8 too long");
    return nullptr;
  }
  ByteArray* b = NewByteArray(static_cast<int32_t>(total));
  if (!b || static_cast<size_t>(b->ElementCount()) != total) return b;  // a failure is logged
  auto* out = reinterpret_cast<uint8_t*>(b->Elements());
  size_t at = 0;
  for (int32_t i = 0; i < n; i += kEncodeChunkUnits) {
    int32_t chunk = n - i < kEncodeChunkUnits ? n - i : kEncodeChunkUnits;
    size_t written = 0;
    Mutf8Encode(Units() + i, static_cast<size_t>(chunk), out + at, total - at, &written);
    at += written;
  }
  return b;
}

std::string String::toCString() const {
  int32_t n = length();
  std::string text(static_cast<size_t>(n), '\0');
  const char16_t* from = Units();
  for (int32_t i = 0; i < n; ++i) text[static_cast<size_t>(i)] = static_cast<char>(from[i] & 0xFF);
  return text;
}
