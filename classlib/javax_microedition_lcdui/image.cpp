/*
 * Makes images from a size, PNG bytes, a stream, a named resource, a region of another image or an
 * ARGB array. Each factory gets its object from NewImage, which allocates it and sets up the
 * pixels. The resource form reads through the stream form, which gathers the bytes and hands them
 * to the PNG form. Region and ARGB images are filled by drawing into the new image through a
 * Graphics. Objects are held in LocalRoots across later allocations so that the collector keeps
 * them.
 */
#include "classlib/javax_microedition_lcdui/image.h"

#include "classlib/java_io/byte_array_output_stream.h"
#include "classlib/java_io/input_stream.h"
#include "classlib/javax_microedition_io/get_resource_as_stream.h"
#include "classlib/javax_microedition_lcdui/graphics.h"
#include "runtime/array.h"
#include "runtime/class_descriptor.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/reference_fields.h"
#include "runtime/string_object.h"

namespace {

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

// RGB parts that never make an ARGB array translucent: the colour key's.
constexpr uint32_t kKeyRGB = 0xFF00FF;

// Tells whether a pixel needs real blending: 0x80112233 does, while 0x00112233, 0xFF112233 and
// 0x80FF00FF do not, the last because its RGB is the key colour.
bool IsTranslucent(uint32_t argb) {
  const uint32_t alpha = argb >> 24;
  return alpha != 0 && alpha != 0xFF && (argb & 0xFFFFFF) != kKeyRGB;
}

// The first translucent element of the whole array decides.
bool HasTranslucentElement(const IntArray* argb) {
  const int32_t* elements = argb->Elements();
  for (int32_t i = 0; i < argb->ElementCount(); ++i) {
    if (IsTranslucent(static_cast<uint32_t>(elements[i]))) return true;
  }
  return false;
}

// The chunk createImage(stream) reads at a time.
constexpr int32_t kStreamChunkBytes = 512;

// Relies on the axis-swapping transforms having consecutive values from kTransMirrorRot270 to
// kTransMirrorRot90.
bool SwapsAxes(int32_t transform) {
  return transform >= render::kTransMirrorRot270 && transform <= render::kTransMirrorRot90;
}

}  // namespace

void Image::RegisterFields(Image* image) { RegisterReferenceFieldsOf(image, image->m_pixels); }

void Image::_init_(int32_t w, int32_t h, int32_t typeAndFlags, int32_t extra) {
  initPixels(w, h, typeAndFlags, extra);
}

Graphics* Image::getGraphics() {
  if (!m_mutable) LogError("!mutable");
  return NewGraphics(this);
}

int32_t Image::getWidth() { return m_width; }
int32_t Image::getHeight() { return m_height; }

Image* NewImage(int32_t w, int32_t h, int32_t typeAndFlags, int32_t extra) {
  LocalRoots<1> roots;
  Image* image = New<Image>();
  if (!image) return nullptr;
  roots[0] = image;
  image->_init_(w, h, typeAndFlags, extra);
  return image;
}

Image* Image::createImage_size(int32_t width, int32_t height) {
  return NewImage(width, height, kMutableRGB565, 0);
}

Image* Image::createImage_bytes(ByteArray* data, int32_t offset, int32_t length) {
  LocalRoots<2> roots;
  roots[0] = data;
  // The plan comes first because the size and pixel type it finds are needed to allocate the image
  // that decodePng then fills.
  const PngImagePlan plan = PlanPng(data, offset, length);
  Image* image = NewImage(plan.width, plan.height, plan.pixelType, 0);
  if (!image) return nullptr;
  roots[1] = image;
  image->decodePng(data, plan);
  return image;
}

MayThrow<Image*> Image::createImage_stream(java_io_InputStream* stream) {
  RT_ENTRY();
  enum : int32_t { S_available, S_read, S_append };
  if (!stream) {
    LogError("createImage stream null");
    return static_cast<Image*>(nullptr);
  }
  LocalRoots<3> roots;
  roots[0] = stream;
  java_io_ByteArrayOutputStream* bytes = NewByteArrayOutputStream();
  roots[1] = bytes;
  ByteArray* chunk = NewByteArray(kStreamChunkBytes);
  roots[2] = chunk;
  if (!bytes || !chunk) return static_cast<Image*>(nullptr);  // the heap has reported it
  for (;;) {
    int32_t available = 0;
    RT_ASSIGN(available, S_available, stream->available(), kThrown);
    if (available < 1) break;
    int32_t count = 0;
    RT_ASSIGN(count, S_read, stream->read(chunk, 0, kStreamChunkBytes), kThrown);
    // A stream that claims more bytes but gives none would be read forever.
    if (count < 1) break;
    // Kept because a buffer that could not grow shows itself only by an unchanged count.
    const int32_t before = bytes->count;
    RT_CALL(S_append, bytes->write(chunk, 0, count), kThrown);
    // So would one whose bytes no longer fit (the buffer has reported it).
    if (bytes->count == before) break;
  }
  // buf may be longer than what was written, so count bounds the range given to the decoder.
  return createImage_bytes(bytes->buf, 0, bytes->count);
}

MayThrow<Image*> Image::createImage_name(String* name) {
  RT_ENTRY();
  enum : int32_t { S_open, S_read, S_close };
  LocalRoots<3> roots;
  roots[0] = name;
  java_io_InputStream* stream = nullptr;
  RT_ASSIGN(stream, S_open, Class_getResourceAsStream(GetClassDescriptor(kClassIndex), name), kThrown);
  if (!stream) {
    LogError("createImage: no resource %s", name ? name->toCString().c_str() : "null");
    return static_cast<Image*>(nullptr);
  }
  roots[1] = stream;
  Image* image = nullptr;
  RT_ASSIGN(image, S_read, createImage_stream(stream), kThrown);
  roots[2] = image;
  // Closed only after decoding, with the image rooted in case close allocates.
  RT_CALL(S_close, stream->close(), kThrown);
  return image;
}

Image* Image::createImage_region(Image* src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t transform) {
  LocalRoots<3> roots;
  roots[0] = src;
  const bool swap = SwapsAxes(transform);
  // For a 10 x 20 region, transform 5 gives a 20 x 10 image and transform 0 a 10 x 20 one.
  Image* image = createImage_size(swap ? h : w, swap ? w : h);
  if (!image) return nullptr;
  roots[1] = image;
  Graphics* g = image->getGraphics();
  if (!g) return image;
  roots[2] = g;
  g->drawRegion(src, x, y, w, h, transform, 0, 0, render::kTop | render::kLeft);
  return image;
}

Image* Image::createRGBImage(IntArray* argb, int32_t w, int32_t h, bool processAlpha) {
  if (!argb) {
    LogError("createRGBImage rgbData");
    return nullptr;
  }
  if (w <= 0 || h <= 0) {
    LogError("createRGBImage width, height");
    return nullptr;
  }
  // The product is taken in 64 bits: 65536 x 65536 could wrap to 0 in 32 and pass the check with
  // any array.
  if (argb->ElementCount() < int64_t{w} * h) {
    LogError("createRGBImage length");
    return nullptr;
  }
  const bool translucent = processAlpha && HasTranslucentElement(argb);

  LocalRoots<3> roots;
  roots[0] = argb;
  // ARGB4444 is kept for real translucency; pixels that are all either opaque or fully clear fit
  // RGB565 with a colour key.
  Image* image = NewImage(w, h, translucent ? render::kPixelARGB4444 : render::kPixelRGB565, 0);
  if (!image) return nullptr;
  roots[1] = image;
  // Not getGraphics: the image is immutable, and that is no fault here.
  Graphics* g = NewGraphics(image);
  if (!g) return image;
  roots[2] = g;
  if (translucent) {
    g->drawRGB(argb, 0, w, 0, 0, w, h, true);  // stores the top nibbles of A, R, G, B
  } else if (processAlpha) {
    // Alpha 0 leaves the key, alpha 0xFF stores the colour, the rest blends
    // with magenta.
    g->setColor(static_cast<int32_t>(kKeyRGB));
    // The key colour goes down first so that pixels the drawing skips still hold it.
    // detectColorKey has to follow the drawing, because only then is it settled which pixels kept
    // the key.
    g->fillRect(0, 0, w, h);
    g->drawRGB(argb, 0, w, 0, 0, w, h, true);
    image->detectColorKey();
  } else {
    // Without alpha processing the top byte is ignored and each element is stored opaque.
    g->drawRGB(argb, 0, w, 0, 0, w, h, false);
  }
  return image;
}
