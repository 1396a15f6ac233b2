/*
 * Turns stored palette entries and packed module bytes into ARGB pixels. DecodeModulePixels picks
 * one decoder by encoding; the decoder walks the source bytes and hands colour indexes to a
 * PixelSink, which looks them up and keeps the write position. The sink drops writes once w x h
 * pixels are out, so the decoders have only their reads to bound. Finish must come last, as it
 * clears whatever the decoder left unwritten.
 */
#include "framework/sprite_pixel_codec.h"

#include <algorithm>

#include "framework/sprite_format.h"

namespace sprite_format {

namespace {

// Multiplying by 17 repeats the four bits in both halves of the byte: 0xA becomes 0xAA and 0xF
// becomes 0xFF.
uint32_t Nibble(uint32_t value, int32_t shift) { return ((value >> shift) & 0xF) * 17; }

// Writes palette colours through the bounds of the module.
class PixelSink {
 public:
  PixelSink(const PixelSource& source, uint32_t* out, int32_t count)
      : m_source(source), m_out(out), m_count(count) {}

  bool Full() const { return m_at >= m_count; }
  void Put(int32_t index) {
    if (Full()) return;
    // Indexes are cut from unsigned bytes and cannot be negative, so the upper bound is enough.
    m_out[m_at++] = index < m_source.colourCount ? m_source.palette[index] : 0;
  }
  void Run(int32_t index, int32_t length) {
    for (int32_t i = 0; i < length && !Full(); ++i) Put(index);
  }
  // Pixels the data did not reach.
  void Finish() {
    while (m_at < m_count) m_out[m_at++] = 0;
  }

 private:
  const PixelSource& m_source;
  uint32_t* m_out;
  int32_t m_count;
  int32_t m_at = 0;
};

// The 1, 2, 4 and 8-bit forms: pixels packed over the whole module, most
// significant first.
void DecodePacked(const PixelSource& s, int32_t bits, PixelSink* sink) {
  const int32_t perByte = 8 / bits;
  const int32_t mask = (1 << bits) - 1;
  for (size_t i = 0; i < s.length && !sink->Full(); ++i) {
    // With 2 bits per pixel, 0x1B gives indexes 0, 1, 2, 3. Rows are not padded, so one byte may
    // span two of them.
    for (int32_t k = perByte - 1; k >= 0; --k) sink->Put((s.data[i] >> (k * bits)) & mask);
  }
}

void DecodeRle(const PixelSource& s, PixelSink* sink) {
  for (size_t i = 0; i < s.length && !sink->Full(); ++i) {
    const int32_t c = s.data[i];
    if (c < 0x80) {
      sink->Put(c);
    } else if (i + 1 < s.length) {
      // Indexes from 128 up have no single-pixel form and need a run: 0x81 0xC8 is one pixel of
      // index 200.
      sink->Run(s.data[++i], c - 0x80);
    }
  }
}

void DecodeRunLiteral(const PixelSource& s, PixelSink* sink) {
  for (size_t i = 0; i < s.length && !sink->Full(); ++i) {
    const int32_t c = s.data[i];
    if (c < 0x80) {
      if (i + 1 < s.length) sink->Run(s.data[++i], c);
    } else {
      // The bytes 03 07 82 01 02 give indexes 7 7 7 1 2: a run of three, then two literals.
      for (int32_t k = 0; k < c - 0x80 && i + 1 < s.length; ++k) sink->Put(s.data[++i]);
    }
  }
}

void DecodePackedRle(const PixelSource& s, PixelSink* sink) {
  for (size_t i = 0; i < s.length && !sink->Full(); ++i) {
    const int32_t b = s.data[i];
    // With indexBits 4 and indexMask 0x0F, byte 0x2A is index 10 three times; the + 1 means that
    // no byte is an empty run.
    sink->Run(b & s.indexMask, (b >> s.indexBits) + 1);
  }
}

}  // namespace

uint32_t ConvertPaletteColour(int32_t format, const uint8_t* stored) {
  const uint32_t v = stored[0] | static_cast<uint32_t>(stored[1]) << 8;
  switch (format) {
    case kPalette8888:
      return static_cast<uint32_t>(stored[3]) << 24 | static_cast<uint32_t>(stored[2]) << 16 |
             static_cast<uint32_t>(stored[1]) << 8 | stored[0];
    case kPalette4444:
      return Nibble(v, 12) << 24 | Nibble(v, 8) << 16 | Nibble(v, 4) << 8 | Nibble(v, 0);
    case kPalette5515:
      // Five-bit channels are only shifted up, so full intensity 31 becomes 248, not 255.
      return ((v & 0x8000) ? 0xFF000000u : 0) | ((v >> 10) & 0x1F) << 19 | ((v >> 5) & 0x1F) << 11 |
             (v & 0x1F) << 3;
    case kPalette6505:
      return (v == kPalette6505Key ? 0 : 0xFF000000u) | ((v >> 11) & 0x1F) << 19 | ((v >> 5) & 0x3F) << 10 |
             (v & 0x1F) << 3;
    default:
      return 0;
  }
}

bool IsKnownPixelEncoding(int32_t encoding) {
  switch (encoding) {
    case kEncoding1Bit:
    case kEncoding2Bit:
    case kEncoding4Bit:
    case kEncoding8Bit:
    case kEncodingRle:
    case kEncodingRunLiteral:
    case kEncodingPackedRle:
    case kEncodingUndecoded:
      return true;
    default:
      return false;
  }
}

void DecodeModulePixels(const PixelSource& source, int32_t w, int32_t h, uint32_t* out) {
  PixelSink sink(source, out, std::max(0, w) * std::max(0, h));
  switch (source.encoding) {
    case kEncoding1Bit: DecodePacked(source, 1, &sink); break;
    case kEncoding2Bit: DecodePacked(source, 2, &sink); break;
    case kEncoding4Bit: DecodePacked(source, 4, &sink); break;
    case kEncoding8Bit: DecodePacked(source, 8, &sink); break;
    case kEncodingRle: DecodeRle(source, &sink); break;
    case kEncodingRunLiteral: DecodeRunLiteral(source, &sink); break;
    case kEncodingPackedRle: DecodePackedRle(source, &sink); break;
    default: break;  // the undecoded form: transparent
  }
  sink.Finish();
}

}  // namespace sprite_format
