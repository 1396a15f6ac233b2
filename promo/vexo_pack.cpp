// The promotion pack: its offset table, its entries, and the readers that
// walk an entry with the module's one cursor. Every length and index comes
// from the pack, so each is checked against the bytes that are there.

#include <cstring>
#include <vector>

#include <zlib.h>

#include "classlib/java_io/input_stream.h"
#include "classlib/java_lang/system.h"
#include "classlib/javax_microedition_io/get_resource_as_stream.h"
#include "classlib/support/string_constant_lookup.h"
#include "promo/vexo.h"
#include "promo/vexo_config.h"
#include "promo/vexo_support.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"

namespace {

using Image = javax_microedition_lcdui_Image;

// Fills b[0, len) from the stream; false when it ends early or throws.
bool ReadExactly(java_io_InputStream* in, ByteArray* b, int32_t len) {
  // One read may deliver fewer bytes than asked, hence the loop. A result of 0 counts as the end,
  // which also keeps the loop from spinning.
  int32_t done = 0;
  while (done < len) {
    int32_t got = MayThrowAccess::Take(in->read(b, done, len - done));
    if (vexo::DropPendingQuietly()) return false;  // the end of the data
    if (got <= 0) return false;
    done += got;
  }
  return true;
}

// Skips exactly n bytes; false when the stream ends first.
bool SkipExactly(java_io_InputStream* in, int64_t n) {
  // A stream may skip less than asked without being at its end, so the rest is asked for again;
  // only a call without progress gives up.
  while (n > 0) {
    int64_t skipped = MayThrowAccess::Take(in->skip(n));
    if (vexo::DropPendingQuietly()) return false;
    if (skipped <= 0) return false;
    n -= skipped;
  }
  return true;
}

// An exception from close is dropped here, so it cannot disturb a caller whose result is already
// settled.
void Close(java_io_InputStream* in) {
  MayThrowAccess::Drop(in->close());
  vexo::DropPending("closing the pack");
}

// Each call opens a new stream, which the caller must close. An exception while opening is turned
// into null.
java_io_InputStream* OpenResource() {
  String* name = LibraryStringConstant(kStr_PromoPackName);
  java_io_InputStream* in = MayThrowAccess::Take(Class_getResourceAsStream(nullptr, name));
  if (vexo::DropPending("opening the pack")) return nullptr;
  return in;
}

// The masks remove the sign extension of the bytes: 34 12 gives 0x1234.
int32_t LittleU16(ByteArray* b, int32_t at) {
  return (b->Get(at) & 0xFF) | ((b->Get(at + 1) & 0xFF) << 8);
}

// Combined as unsigned, because a high half of 0x8000 or more would not fit a signed shift. Such a
// value comes out negative, and readPackEntry refuses it as a start.
int32_t LittleS32(ByteArray* b, int32_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(LittleU16(b, at)) |
                              (static_cast<uint32_t>(LittleU16(b, at + 2)) << 16));
}

// PNG stores its numbers with the high byte first, unlike the pack's own.
uint32_t BigU32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The palette chunk's data position and length in a PNG, walked chunk by
// chunk from the signature; false when there is none before the image data.
bool FindPalette(const std::vector<uint8_t>& png, size_t* data, uint32_t* length) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return false;
  size_t at = 8;
  // A chunk takes at least 12 bytes: length, type and CRC. The subtraction cannot wrap, because
  // the length test below keeps the position within the data.
  while (png.size() - at >= 12) {
    uint32_t chunkLength = BigU32(&png[at]);
    const uint8_t* type = &png[at + 4];
    // Guarantees that the chunk's data and its CRC both lie inside the buffer, which recolourPng
    // relies on when it writes the four CRC bytes.
    if (chunkLength > png.size() - at - 12) return false;
    if (std::memcmp(type, "IDAT", 4) == 0) return false;
    if (std::memcmp(type, "PLTE", 4) == 0) {
      *data = at + 8;
      *length = chunkLength;
      return true;
    }
    at += 12 + chunkLength;
  }
  return false;
}

}  // namespace

// The pack starts with a 16-bit count and that many 32-bit offsets, low byte first. The old table
// is dropped before reading, so after a failure no entry can be read. A count of 0 succeeds with
// an empty table.
bool Vexo::openPack() {
  Vexo_Statics* s = VexoStatics("Vexo::openPack");
  if (!s) return false;
  java_lang_SystemClass::gc();
  s->packOffsets = nullptr;
  s->packEntryCount = 0;
  LocalRoots<3> roots;
  java_io_InputStream* in = OpenResource();
  if (!in) return false;
  roots[0] = in;
  ByteArray* header = NewByteArray(2);
  roots[1] = header;
  bool ok = header && ReadExactly(in, header, 2);
  int32_t count = ok ? LittleU16(header, 0) : 0;
  ByteArray* table = ok && count > 0 ? NewByteArray(4 * count) : nullptr;
  roots[2] = table;
  if (count > 0) ok = ok && table && ReadExactly(in, table, 4 * count);
  Close(in);
  if (!ok) {
    LogMessage("promo: the pack's offset table is cut short");
    return false;
  }
  IntArray* offsets = NewIntArray(count);
  if (!offsets) return false;
  for (int32_t i = 0; i < count; ++i) offsets->Set(i, LittleS32(table, 4 * i));
  s->packOffsets = offsets;
  s->packEntryCount = count;
  return true;
}

ByteArray* Vexo::readPackEntry(int32_t index) {
  Vexo_Statics* s = VexoStatics("Vexo::readPackEntry");
  // An entry runs from its own offset to the next one, so the last offset only marks an end: 10
  // offsets serve entries 0 to 8.
  if (!s || !s->packOffsets || index < 0 || index >= s->packEntryCount - 1) return nullptr;
  int32_t start = s->packOffsets->Get(index);
  int32_t end = s->packOffsets->Get(index + 1);
  // Equal offsets mean an empty entry, which is not damage and gives null without a message.
  if (start == end) return nullptr;
  if (start < 0 || end < start) {
    LogMessage("promo: pack entry %d has offsets %d..%d", static_cast<int>(index), static_cast<int>(start),
               static_cast<int>(end));
    return nullptr;
  }
  int32_t length = end - start;
  LocalRoots<2> roots;
  java_io_InputStream* in = OpenResource();
  if (!in) return nullptr;
  roots[0] = in;
  ByteArray* bytes = nullptr;
  // Offsets count from the end of the table. With 10 offsets and a start of 100, 100 + 2 + 40 =
  // 142 bytes are skipped. The 64-bit sum keeps a very large start from overflowing.
  int64_t skip = int64_t{start} + 2 + 4 * int64_t{s->packEntryCount};
  if (SkipExactly(in, skip)) {
    // What is left bounds the allocation: a damaged length must not ask for
    // more memory than the pack holds.
    int32_t left = MayThrowAccess::Take(in->available());
    if (!vexo::DropPending("measuring the pack") && left >= length) {
      bytes = NewByteArray(length);
      roots[1] = bytes;
      // A partly filled array is discarded, so the caller gets the complete entry or null.
      if (bytes && !ReadExactly(in, bytes, length)) bytes = nullptr;
    }
  }
  Close(in);
  if (!bytes) LogMessage("promo: pack entry %d runs past the end of the pack", static_cast<int>(index));
  return bytes;
}

// Moves the cursor only on success. A failure returns 0, which is also a valid value, so callers
// have to look at readFailed to tell them apart.
int32_t Vexo::readU16(ByteArray* data) {
  Vexo_Statics* s = VexoStatics("Vexo::readU16");
  if (!s) return 0;
  if (!data || s->cursor < 0 || s->cursor > data->Length() - 2) {
    s->readFailed = 1;
    return 0;
  }
  int32_t value = LittleU16(data, s->cursor);
  s->cursor += 2;
  return value;
}

ByteArray* Vexo::readBytes(ByteArray* data) {
  Vexo_Statics* s = VexoStatics("Vexo::readBytes");
  if (!s) return nullptr;
  int32_t length = readU16(data);
  // The flag is tested first because readU16 raises it for null data too, which keeps
  // data->Length() from being reached. A flag raised by an earlier read also makes this one fail.
  if (s->readFailed || length > data->Length() - s->cursor) {
    s->readFailed = 1;
    return nullptr;
  }
  ByteArray* bytes = NewByteArray(length);
  if (!bytes) return nullptr;
  for (int32_t i = 0; i < length; ++i) bytes->Set(i, data->Get(s->cursor + i));
  s->cursor += length;
  return bytes;
}

// The cursor has passed the block before decoding starts, so a picture that does not decode gives
// null without raising readFailed, and the next one can still be read.
Image* Vexo::readImage(ByteArray* data) {
  ByteArray* png = readBytes(data);
  if (!png || png->Length() == 0) return nullptr;
  LocalRoots<1> roots;
  roots[0] = png;
  Image* image = Image::createImage_bytes(png, 0, png->Length());
  // A block that holds no picture decodes as nothing to draw.
  return image && image->getWidth() > 0 ? image : nullptr;
}

ObjectArray* Vexo::readStrings(ByteArray* data) {
  Vexo_Statics* s = VexoStatics("Vexo::readStrings");
  if (!s) return nullptr;
  int32_t count = readU16(data);
  // Each string takes at least its two length bytes.
  if (s->readFailed || count > (data->Length() - s->cursor) / 2) {
    s->readFailed = 1;
    return NewObjectArray(k_String, 0);
  }
  LocalRoots<2> roots;
  ObjectArray* strings = NewObjectArray(k_String, count);
  roots[0] = strings;
  for (int32_t i = 0; strings && i < count; ++i) {
    int32_t length = readU16(data);
    if (s->readFailed || length > data->Length() - s->cursor) {
      // The strings read so far are still returned, with the later slots null; readFailed marks
      // the array as incomplete.
      s->readFailed = 1;
      break;
    }
    String* text = New<String>();
    roots[1] = text;
    if (!text) break;
    text->initLatin1(data, s->cursor, length);
    strings->Set(i, text);
    s->cursor += length;
  }
  return strings;
}

// Makes a picture from a copy of the PNG in which one palette entry has the given 0xRRGGBB colour.
// Returns null when the range is invalid or the palette lacks that entry.
Image* Vexo::recolourPng(ByteArray* data, int32_t offset, int32_t length, int32_t index, uint32_t colour) {
  // Subtracting the length, instead of adding it to the offset, avoids an overflow.
  if (!data || offset < 0 || length < 0 || offset > data->Length() - length || index < 0) return nullptr;
  std::vector<uint8_t> png(static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i) png[i] = static_cast<uint8_t>(data->Get(offset + i));
  size_t palette = 0;
  uint32_t paletteLength = 0;
  // A palette entry takes three bytes, so index 1 needs at least 6.
  if (!FindPalette(png, &palette, &paletteLength) || paletteLength < 3u * (index + 1)) {
    LogMessage("promo: the font picture has no palette entry %d", static_cast<int>(index));
    return nullptr;
  }
  // Each variant patches its own copy: the stored picture stays as it is.
  png[palette + 3 * index] = static_cast<uint8_t>(colour >> 16);
  png[palette + 3 * index + 1] = static_cast<uint8_t>(colour >> 8);
  png[palette + 3 * index + 2] = static_cast<uint8_t>(colour);
  // A PNG chunk's CRC covers its type and data but not its length, so it starts four bytes before
  // the palette. Left unchanged, it would no longer match the new colour, and a decoder that
  // checks it could reject the picture.
  uint32_t crc = static_cast<uint32_t>(crc32(0, &png[palette - 4], paletteLength + 4));
  size_t at = palette + paletteLength;
  // The CRC goes right behind the palette data, high byte first.
  png[at] = static_cast<uint8_t>(crc >> 24);
  png[at + 1] = static_cast<uint8_t>(crc >> 16);
  png[at + 2] = static_cast<uint8_t>(crc >> 8);
  png[at + 3] = static_cast<uint8_t>(crc);
  ByteArray* patched = NewByteArray(length);
  if (!patched) return nullptr;
  if (length > 0) std::memcpy(patched->Elements(), png.data(), png.size());
  LocalRoots<1> roots;
  roots[0] = patched;
  return Image::createImage_bytes(patched, 0, length);
}
