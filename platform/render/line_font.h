#pragma once
// The built-in line font: every glyph is a few straight strokes drawn with
// the renderer's lines in the context's colour, translation and clip. Text is
// 8-bit: callers pass the low byte of each 16-bit unit. Height 12, baseline 0.

#include <array>
#include <cstdint>

#include "platform/render/graphics_state.h"
#include "platform/render/pixel_image.h"

namespace render {

constexpr int32_t kLineFontHeight = 12;
constexpr int32_t kLineFontBaseline = 0;

// Stroke masks for '0'..'9' then 'A'..'Z'; lower case uses the upper-case row.
extern const std::array<uint32_t, 36> kLineFontMasks;

// Pen advance of one character, taken as signed: tab 48, other values below
// 32 (controls, and bytes 128..255) 0, ',' '.' ';' 6, anything else 12.
int32_t GlyphAdvance(uint8_t ch);

// Width of the last line of bytes[offset, offset + count) inside
// bytes[0, length): a 0 byte ends the text, a newline starts the sum again.
// A negative count runs to the terminating 0 (or the end of the buffer).
int32_t TextAdvance(const uint8_t* bytes, int32_t length, int32_t offset, int32_t count);

// Width up to the first newline or 0 byte in bytes[0, length).
int32_t FirstLineWidth(const uint8_t* bytes, int32_t length);

// Draws bytes[offset, offset + count) (cut to the buffer's length) at (x, y).
// Horizontal anchor: LEFT, else HCENTER or RIGHT by the width of each line;
// BOTTOM draws from y - 12, every other vertical anchor from y.
void DrawText(const PixelImage& target, const GraphicsState& g, const uint8_t* bytes, int32_t length, int32_t offset,
              int32_t count, int32_t x, int32_t y, int32_t anchor);

}  // namespace render
