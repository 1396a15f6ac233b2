#include "platform/natives/image_natives.h"

#include <algorithm>
#include <cstddef>

#include "platform/png/decoded_pixels.h"
#include "platform/png/png_decoder.h"
#include "platform/png/png_header.h"
#include "platform/render/pixel_format.h"
#include "runtime/array.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"

namespace {

// Beyond this no size can be stored; the bound keeps the size arithmetic far
// from overflow.
constexpr int32_t kMaxSide = 1 << 24;

// How one pixel type is stored: the row pitch in bytes and the elements of
// the array (16-bit units or bytes).
struct StoragePlan {
  bool sixteenBit;
  int64_t pitch;
  int64_t elements;
};

bool IsSixteenBitType(int32_t pixelType) {
  return pixelType >= render::kPixelRGB565 && pixelType <= render::kPixelARGB4444;
}

StoragePlan PlanStorage(int32_t pixelType, int32_t w, int32_t h, int32_t extra) {
  const int64_t width = w;
  const int64_t height = h;
  const int64_t ahead = std::max(extra, 0);
  if (IsSixteenBitType(pixelType)) {
    const int64_t pitch = render::ImagePitchBytes(w);
    return {true, pitch, height * pitch / 2};
  }
  if (pixelType == kPixelIndexed8) return {false, width, ahead + width * height + 1};
  const int64_t pitch = (width + 1) / 2;  // two pixels per byte
  return {false, pitch, ahead + height * pitch + 1};
}

// Where a getRGB region of w x h (both positive) writes, from `offset` with
// rows `scanlength` apart, must lie inside `length` elements.
bool RegionFitsArray(int32_t length, int32_t offset, int32_t scanlength, int32_t w, int32_t h) {
  const int64_t lastRow = int64_t{h - 1} * scanlength;
  const int64_t lowest = int64_t{offset} + std::min<int64_t>(0, lastRow);
  const int64_t highest = int64_t{offset} + std::max<int64_t>(0, lastRow) + (w - 1);
  return lowest >= 0 && highest < length;
}

}  // namespace

void ImageNatives::MakeEmpty() {
  m_width = 0;
  m_height = 0;
  m_pitch = 0;
}

void ImageNatives::initPixels(int32_t w, int32_t h, int32_t typeAndFlags, int32_t extra) {
  const bool makeMutable = (typeAndFlags & kImageMutableFlag) != 0;
  m_pixelType = typeAndFlags & ~kImageMutableFlag;
  if (makeMutable && m_pixelType != render::kPixelRGB565) LogError("imagetype");
  if (makeMutable) m_mutable = 1;
  m_width = w;
  m_height = h;

  StoragePlan plan = PlanStorage(m_pixelType, std::clamp(w, 0, kMaxSide), std::clamp(h, 0, kMaxSide), extra);
  if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide || plan.elements > INT32_MAX) {
    LogError("image size %dx%d", static_cast<int>(w), static_cast<int>(h));
    plan = PlanStorage(m_pixelType, 0, 0, extra);
    MakeEmpty();
  }
  m_pitch = static_cast<int32_t>(plan.pitch);

  LocalRoots<1> roots;  // this image, while its array is made
  roots[0] = this;
  const int32_t elements = static_cast<int32_t>(plan.elements);
  Array* pixels = nullptr;
  if (plan.sixteenBit) {
    pixels = NewShortArray(elements);
  } else {
    pixels = NewByteArray(elements);
  }
  m_pixels = pixels;
  // A block the heap could not give (already reported) leaves no pixels.
  if (!pixels || pixels->ElementCount() < elements) MakeEmpty();
}

ShortArray* ImageNatives::pixels16() const {
  if (!m_pixels || m_pixels->m_classIndex != k_ShortArray) {
    LogError("%s", "");
    return nullptr;
  }
  return static_cast<ShortArray*>(m_pixels);
}

ByteArray* ImageNatives::pixels8() const {
  if (!m_pixels || m_pixels->m_classIndex != k_ByteArray) {
    LogError("%s", "");
    return nullptr;
  }
  return static_cast<ByteArray*>(m_pixels);
}

bool ImageNatives::PixelView(render::PixelImage* view) const {
  *view = render::PixelImage{nullptr, 0, 0, 0, m_pitch, m_pixelType};
  if (m_width <= 0 || m_height <= 0) return true;
  ShortArray* units = pixels16();
  if (!units) return false;
  *view = render::PixelImage{reinterpret_cast<uint16_t*>(units->Elements()), units->ElementCount(),
                             m_width, m_height, m_pitch, m_pixelType};
  if (render::IsValidPixelImage(*view)) return true;
  LogError("%s", "");
  *view = render::PixelImage{nullptr, 0, 0, 0, m_pitch, m_pixelType};
  return false;
}

void ImageNatives::detectColorKey() {
  ShortArray* units = pixels16();
  if (!units) return;
  const int64_t used = int64_t{m_height} * (m_pitch / 2);
  const size_t count = static_cast<size_t>(std::clamp<int64_t>(used, 0, units->ElementCount()));
  m_pixelType = DetectColorKey(reinterpret_cast<const uint16_t*>(units->Elements()), count);
}

void ImageNatives::getRGB(IntArray* argb, int32_t offset, int32_t scanlength, int32_t x, int32_t y,
                          int32_t w, int32_t h) {
  if (!argb) {
    LogError("getRGB argb null");
    return;
  }
  const bool empty = w <= 0 || h <= 0;
  if (!empty && !RegionFitsArray(argb->ElementCount(), offset, scanlength, w, h)) {
    LogError("getRGB length");
    return;
  }
  if (x < 0 || y < 0) {
    LogError("getRGB x,y outside");
    return;
  }
  if (int64_t{x} + w > m_width || int64_t{y} + h > m_height) {
    LogError("getRGB width,height outside");
    return;
  }
  if (!IsSixteenBitType(m_pixelType)) {
    LogError("m_pixelType");
    return;
  }
  render::PixelImage view;
  if (!PixelView(&view) || empty) return;
  int32_t* out = argb->Elements();
  for (int32_t r = 0; r < h; ++r) {
    const uint16_t* row = render::PixelAt(view, x, y + r);
    int32_t* dst = out + offset + static_cast<ptrdiff_t>(r) * scanlength;
    for (int32_t c = 0; c < w; ++c) dst[c] = static_cast<int32_t>(render::PixelToARGB(m_pixelType, row[c]));
  }
}

PngImagePlan ImageNatives::PlanPng(ByteArray* data, int32_t offset, int32_t length) {
  const int32_t size = data ? data->ElementCount() : 0;
  PngImagePlan plan{};
  // A negative offset or length is no input at all; a length past the end is
  // cut to it.
  const bool inside = offset >= 0 && length >= 0 && offset <= size;
  plan.offset = inside ? offset : 0;
  plan.length = inside ? std::min(length, size - offset) : 0;
  plan.pixelType = render::kPixelRGB565;
  PngHeaderInfo header;
  const uint8_t* bytes = size > 0 ? data->Bytes() + plan.offset : nullptr;
  if (!ReadPngHeader(bytes, static_cast<size_t>(plan.length), &header)) {
    LogError("PNG: no image header in %d bytes", static_cast<int>(plan.length));
    return plan;
  }
  if (!PngSizeAllowed(header.width, header.height)) {
    LogError("PNG: image size %dx%d refused", static_cast<int>(header.width),
             static_cast<int>(header.height));
    return plan;
  }
  plan.width = header.width;
  plan.height = header.height;
  plan.pixelType = PngPixelTypeFor(header);
  return plan;
}

void ImageNatives::decodePng(ByteArray* data, const PngImagePlan& plan) {
  // An image the heap could not store (reported) has nothing to decode into.
  if (plan.width <= 0 || m_width != plan.width || m_height != plan.height || !data) return;
  if (plan.offset + plan.length > data->ElementCount()) return;
  ShortArray* units = pixels16();
  if (!units) return;
  // The image exists, so nothing allocates from here on: the raw pointers
  // into both arrays stay valid.
  DecodePng(data->Bytes() + plan.offset, static_cast<size_t>(plan.length), m_pixelType, m_width, m_height,
            reinterpret_cast<uint16_t*>(units->Elements()), static_cast<size_t>(units->ElementCount()));
  if (m_pixelType != render::kPixelARGB4444) detectColorKey();
}
