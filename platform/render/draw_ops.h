#pragma once
// The drawing operations of a graphics context on a 16-bit image. Every
// coordinate argument is translated by the state's translation; nothing is
// written outside the state's clip (cut to the target). Failed checks are
// reported through render_report.h and then draw nothing.

#include <cstdint>

#include "platform/render/graphics_state.h"
#include "platform/render/pixel_image.h"

namespace render {

void FillRect(const PixelImage& target, const GraphicsState& g, int32_t x, int32_t y, int32_t w, int32_t h);

// Both end points included; the pixels depend on the direction.
void DrawLine(const PixelImage& target, const GraphicsState& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Outline over (w + 1) x (h + 1) pixels.
void DrawRect(const PixelImage& target, const GraphicsState& g, int32_t x, int32_t y, int32_t w, int32_t h);

// Round rectangles over w x h pixels; arcHeight is not used.
void DrawRoundRect(const PixelImage& target, const GraphicsState& g, int32_t x, int32_t y, int32_t w, int32_t h,
                   int32_t arcWidth, int32_t arcHeight);
void FillRoundRect(const PixelImage& target, const GraphicsState& g, int32_t x, int32_t y, int32_t w, int32_t h,
                   int32_t arcWidth, int32_t arcHeight);

// Only whole quadrants covered by the angle range are drawn.
void DrawArc(const PixelImage& target, const GraphicsState& g, int32_t x, int32_t y, int32_t w, int32_t h,
             int32_t startAngle, int32_t arcAngle);
void FillArc(const PixelImage& target, const GraphicsState& g, int32_t x, int32_t y, int32_t w, int32_t h,
             int32_t startAngle, int32_t arcAngle);

void FillTriangle(const PixelImage& target, const GraphicsState& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  int32_t x3, int32_t y3);

// Copies the w x h region at (xSrc, ySrc) of src (any of the three pixel
// types) with one of the eight transforms, anchored at (xDest, yDest). src may
// be the target itself only for regions that do not overlap.
void DrawRegion(const PixelImage& target, const GraphicsState& g, const PixelImage* src, int32_t xSrc, int32_t ySrc,
                int32_t w, int32_t h, int32_t transform, int32_t xDest, int32_t yDest, int32_t anchor);
void DrawImage(const PixelImage& target, const GraphicsState& g, const PixelImage* src, int32_t x, int32_t y,
               int32_t anchor);

// rgb holds `length` 0xAARRGGBB elements; rows start scanlength elements apart.
void DrawRGB(const PixelImage& target, const GraphicsState& g, const int32_t* rgb, int32_t length, int32_t offset,
             int32_t scanlength, int32_t x, int32_t y, int32_t w, int32_t h, bool processAlpha);

}  // namespace render
