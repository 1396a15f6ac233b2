/*
 * Scans PNG chunks for the facts needed before decoding, then derives a pixel type and a size
 * verdict from them. The scan only records values, so a caller must still pass the size to
 * PngSizeAllowed before allocating.
 */
#include "platform/png/png_header.h"

#include <cstring>

#include "platform/png/decoded_pixels.h"
#include "platform/render/pixel_format.h"

namespace {

constexpr size_t kSignatureBytes = 8;
constexpr size_t kChunkPrefixBytes = 8;  // length, type
constexpr size_t kCrcBytes = 4;
constexpr uint32_t kIhdrFieldBytes = 10;  // width, height, bit depth, colour type

// Packs the name in the byte order ReadBe32 uses, so the two compare directly: "IHDR" is
// 0x49484452.
constexpr uint32_t ChunkType(const char (&name)[5]) {
  return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
         (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}

uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void ReadIhdrFields(const uint8_t* p, PngHeaderInfo* header) {
  // A stored side of 0x80000000 or more turns negative here, and PngSizeAllowed then refuses it.
  header->width = static_cast<int32_t>(ReadBe32(p));
  header->height = static_cast<int32_t>(ReadBe32(p + 4));
  header->bitDepth = static_cast<int8_t>(p[8]);  // read as signed bytes
  header->colorType = static_cast<int8_t>(p[9]);
}

}  // namespace

bool ReadPngHeader(const uint8_t* data, size_t length, PngHeaderInfo* header) {
  std::memset(header, 0, sizeof *header);
  if (!data || length < kSignatureBytes) return false;
  bool sawIhdr = false;
  size_t pos = kSignatureBytes;
  // pos never passes length, so this unsigned subtraction cannot wrap; the checks before each
  // advance keep it so.
  while (length - pos >= kChunkPrefixBytes) {
    const uint32_t chunkLength = ReadBe32(data + pos);
    const uint32_t type = ReadBe32(data + pos + 4);
    pos += kChunkPrefixBytes;
    // A length with bit 31 set is not a PNG length; one that runs past the
    // data means the rest cannot be trusted.
    if (chunkLength > 0x7FFFFFFFu || chunkLength > length - pos) break;
    if (type == ChunkType("IEND")) break;
    if (type == ChunkType("IHDR")) {
      if (chunkLength < kIhdrFieldBytes) break;
      ReadIhdrFields(data + pos, header);
      sawIhdr = true;
    } else if (type == ChunkType("PLTE")) {
      header->paletteEntries = static_cast<int32_t>(chunkLength / 3);
    } else if (type == ChunkType("tRNS")) {
      header->hasTrns = 1;
    }
    if (length - pos - chunkLength < kCrcBytes) break;
    pos += chunkLength + kCrcBytes;
  }
  return sawIhdr;
}

int32_t PngPixelTypeFor(const PngHeaderInfo& header) {
  const bool hasAlphaChannel =
      header.colorType == kPngColorRgba || header.colorType == kPngColorGrayAlpha;
  return hasAlphaChannel ? render::kPixelARGB4444 : render::kPixelRGB565;
}

bool PngSizeAllowed(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > kPngMaxSide || height > kPngMaxSide) return false;
  // The area cap is tighter than the side cap: 4096 x 1024 is exactly 4194304 units and passes,
  // while 4096 x 1025 is refused.
  return int64_t{PitchUnits(width)} * height <= kPngMaxStorageUnits;
}
