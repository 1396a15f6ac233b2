/*
 * Decodes PNG data in memory into 16-bit pixels with libpng, keeping the state of one decode in a
 * DecodeJob on the stack of DecodePng. The target is checked first, then libpng reads the whole
 * image into temporary 8-bit rows, and only then are those rows reduced into the caller's storage.
 * A libpng error during reading stores its text in the job and jumps back into ReadRows, which
 * returns false, so success and failure end in the same cleanup. DecodePngImage adds a header scan
 * that sizes the storage and a colour-key scan after the decode.
 */
#include "platform/png/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/log.h"

// libpng 1.6 refuses a caller whose version string differs from its own up to
// the second dot, so the struct is always created with the installed header's.
static_assert(PNG_LIBPNG_VER >= 10600, "the decoder relies on the libpng 1.6 API");

namespace {

constexpr size_t kErrorTextBytes = 256;
constexpr png_alloc_size_t kChunkMallocMax = 1 << 20;  // ancillary chunks; the game needs none

struct PngSource {
  const uint8_t* data;
  size_t length;
  // Stays at or below length, so length - position cannot wrap around.
  size_t position;
};

// Everything libpng's error path must find lives here, in the frame of
// DecodePng, so it survives the long jump. Plain data only: no destructor may
// be skipped by longjmp.
struct DecodeJob {
  PngSource source;
  int32_t pixelType;
  int32_t width;
  int32_t height;
  png_structp png;
  png_infop info;
  png_bytep* rowTable;
  png_bytep rowBlock;
  int32_t channels;
  char error[kErrorTextBytes];
};

void PngReadCallback(png_structp png, png_bytep out, size_t count) {
  PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count == 0) return;
  if (count > source->length - source->position) {
    char text[96];
    std::snprintf(text, sizeof text, "data ends at byte %zu, %zu more needed", source->length,
                  count - (source->length - source->position));
    // png_error does not return, so the copy below runs only when enough bytes remain. With length
    // 100, position 96 and count 8, the text asks for 4 more.
    png_error(png, text);
  }
  std::memcpy(out, source->data + source->position, count);
  source->position += count;
}

// libpng sizes some of its buffers from chunk lengths in the data; a forged
// length must not reserve gigabytes. Nothing a 4096x4096 image needs from
// libpng itself comes near this (the rows are ours).
constexpr png_alloc_size_t kLibpngAllocationMax = 8 << 20;

png_voidp PngMallocCallback(png_structp, png_alloc_size_t size) {
  return size <= kLibpngAllocationMax ? std::malloc(size) : nullptr;
}

void PngFreeCallback(png_structp, png_voidp block) { std::free(block); }

[[noreturn]] void PngErrorCallback(png_structp png, png_const_charp message) {
  DecodeJob* job = static_cast<DecodeJob*>(png_get_error_ptr(png));
  // The text is copied before the jump, because the jump discards the libpng frames in which the
  // message may have been built.
  std::snprintf(job->error, sizeof job->error, "%s", message ? message : "");
  png_longjmp(png, 1);
}

void PngWarningCallback(png_structp, png_const_charp message) {
  LogMessage("PNG warning: %s", message ? message : "");
}

void SetError(DecodeJob* job, const char* text) {
  std::snprintf(job->error, sizeof job->error, "%s", text);
}

bool CreateReadStructs(DecodeJob* job) {
  job->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, job, PngErrorCallback,
                                      PngWarningCallback, nullptr, PngMallocCallback,
                                      PngFreeCallback);
  if (job->png) job->info = png_create_info_struct(job->png);
  // If only the info struct is missing, the read struct stays in the job and ReleaseJob destroys
  // it.
  if (job->png && job->info) return true;
  SetError(job, "cannot create the libpng read structs");
  return false;
}

bool CheckImageSize(DecodeJob* job) {
  const png_uint_32 width = png_get_image_width(job->png, job->info);
  const png_uint_32 height = png_get_image_height(job->png, job->info);
  // The caller's storage and the row loops are sized by the job's width and height, so the file
  // has to agree with them exactly.
  if (width == png_uint_32(job->width) && height == png_uint_32(job->height)) return true;
  std::snprintf(job->error, sizeof job->error, "image is %ux%u, expected %dx%d", unsigned(width),
                unsigned(height), job->width, job->height);
  return false;
}

// Asks libpng for 8-bit RGB, or RGBA where the target needs alpha.
void RequestRgb8(DecodeJob* job) {
  png_structp png = job->png;
  png_set_expand(png);  // palette to RGB, low-bit grey to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  const bool hasTrns = png_get_valid(png, job->info, PNG_INFO_tRNS) != 0;
  const bool hasAlpha = hasTrns || (png_get_color_type(png, job->info) & PNG_COLOR_MASK_ALPHA);
  if (job->pixelType == render::kPixelARGB4444 && !hasAlpha) {
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  // Predicts the layout the transforms will produce: an RGB file without tRNS gives 3 channels for
  // RGB565, but 4 for ARGB4444 because of the filler alpha. CheckRowLayout compares this with
  // libpng's answer, and StorePixels steps by it.
  job->channels = (job->pixelType == render::kPixelARGB4444 || hasAlpha) ? 4 : 3;
  png_set_interlace_handling(png);
}

// The conversion reads exactly `channels` bytes per pixel: never trust that
// the transforms delivered it.
bool CheckRowLayout(DecodeJob* job) {
  const int32_t depth = png_get_bit_depth(job->png, job->info);
  const int32_t channels = png_get_channels(job->png, job->info);
  const size_t rowBytes = png_get_rowbytes(job->png, job->info);
  if (depth == 8 && channels == job->channels &&
      rowBytes == size_t(job->width) * size_t(job->channels)) {
    return true;
  }
  std::snprintf(job->error, sizeof job->error, "rows of %d channels of %d bits, expected %d of 8",
                channels, depth, job->channels);
  return false;
}

bool AllocateRows(DecodeJob* job) {
  const size_t rowBytes = size_t(job->width) * size_t(job->channels);
  const size_t height = size_t(job->height);
  // One block holds all the rows and the table only points into it, so two frees release
  // everything. If one allocation fails, the other stays in the job for ReleaseJob.
  job->rowTable = static_cast<png_bytep*>(std::calloc(height, sizeof(png_bytep)));
  job->rowBlock = static_cast<png_bytep>(std::calloc(height, rowBytes));
  if (!job->rowTable || !job->rowBlock) {
    SetError(job, "out of memory for the rows");
    return false;
  }
  for (size_t y = 0; y < height; ++y) job->rowTable[y] = job->rowBlock + y * rowBytes;
  return true;
}

// The recovery point of libpng's errors. Only plain data is alive here.
bool ReadRows(DecodeJob* job) {
  png_structp png = job->png;  // set before setjmp and never changed
  // A libpng error below makes setjmp return a second time, now nonzero. The jump is valid only
  // while this function is still running, so the reading calls have to stay inside it.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &job->source, PngReadCallback);
  // The limits must be set before png_read_info, which already parses the header and the chunks
  // ahead of the pixels.
  png_set_user_limits(png, kPngMaxSide, kPngMaxSide);
  png_set_chunk_malloc_max(png, kChunkMallocMax);
  png_read_info(png, job->info);
  if (!CheckImageSize(job)) return false;
  RequestRgb8(job);
  // Applies the requested transforms to the info struct; before this call the row size and channel
  // count would still describe the file's own format.
  png_read_update_info(png, job->info);
  if (!CheckRowLayout(job) || !AllocateRows(job)) return false;
  png_read_image(png, job->rowTable);
  return true;
}

// 0xAARRGGBB from 8-bit channels, the form the renderer's reductions take.
constexpr uint32_t PackArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

uint16_t ConvertPixel(const png_byte* p, int32_t pixelType, int32_t channels) {
  if (pixelType == render::kPixelARGB4444) return render::ToARGB4444(PackArgb(p[3], p[0], p[1], p[2]));
  // Testing the channel count first matters: with 3 channels p[3] is the next pixel's red, or lies
  // past the row block at the very last pixel.
  if (channels == 4 && p[3] == 0) return render::kColorKey;  // partial alpha is drawn opaque
  return render::ToRGB565(PackArgb(0xFF, p[0], p[1], p[2]));
}

void StorePixels(const DecodeJob* job, uint16_t* pixels) {
  const int32_t pitch = PitchUnits(job->width);
  for (int32_t y = 0; y < job->height; ++y) {
    const png_byte* in = job->rowTable[y];
    // Rows start a pitch apart while x stops at the width, so a padding unit keeps whatever the
    // caller put there.
    uint16_t* out = pixels + size_t(y) * size_t(pitch);
    for (int32_t x = 0; x < job->width; ++x, in += job->channels) {
      out[x] = ConvertPixel(in, job->pixelType, job->channels);
    }
  }
}

void ReleaseJob(DecodeJob* job) {
  std::free(job->rowTable);
  std::free(job->rowBlock);
  job->rowTable = nullptr;
  job->rowBlock = nullptr;
  // The job may be only partly built: free accepts null, and the info pointer is passed only if
  // that struct was created.
  if (job->png) png_destroy_read_struct(&job->png, job->info ? &job->info : nullptr, nullptr);
}

bool IsStoragePixelType(int32_t pixelType) {
  return pixelType == render::kPixelRGB565 || pixelType == render::kPixelRGB565Keyed ||
         pixelType == render::kPixelARGB4444;
}

bool CheckTarget(int32_t pixelType, int32_t width, int32_t height, const uint16_t* pixels,
                 size_t unitCount) {
  if (!IsStoragePixelType(pixelType)) {
    LogError("PNG decode failed: pixel type %d has no 16-bit form", pixelType);
    return false;
  }
  if (!PngSizeAllowed(width, height)) {
    LogError("PNG: image size %dx%d refused", width, height);
    return false;
  }
  // Computed after the size check, so both sides are positive and small enough for the product to
  // fit.
  const size_t needed = size_t(PitchUnits(width)) * size_t(height);
  if (!pixels || unitCount < needed) {
    LogError("PNG decode failed: storage of %zu units for %zu", pixels ? unitCount : 0, needed);
    return false;
  }
  return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t length, int32_t pixelType, int32_t width,
               int32_t height, uint16_t* pixels, size_t unitCount) {
  if (!CheckTarget(pixelType, width, height, pixels, unitCount)) return false;
  DecodeJob job;
  // Zeroing leaves null pointers for steps that are never reached, which ReleaseJob relies on
  // after an early failure.
  std::memset(&job, 0, sizeof job);
  job.source = PngSource{data, data ? length : 0, 0};
  job.pixelType = pixelType;
  job.width = width;
  job.height = height;
  const bool decoded = CreateReadStructs(&job) && ReadRows(&job);
  if (decoded) {
    StorePixels(&job, pixels);
  } else {
    LogError("PNG decode failed: %s", job.error);
  }
  ReleaseJob(&job);
  return decoded;
}

PngImage DecodePngImage(const uint8_t* data, size_t length, int32_t pixelType) {
  PngImage image;
  if (pixelType != kPngPixelTypeFromHeader && !IsStoragePixelType(pixelType)) {
    LogError("PNG decode failed: pixel type %d has no 16-bit form", pixelType);
    return image;
  }
  PngHeaderInfo header;
  if (!ReadPngHeader(data, length, &header)) {
    LogError("PNG: no image header in %zu bytes", data ? length : 0);
    return image;
  }
  if (!PngSizeAllowed(header.width, header.height)) {
    LogError("PNG: image size %dx%d refused", header.width, header.height);
    return image;
  }
  const int32_t type = pixelType == kPngPixelTypeFromHeader ? PngPixelTypeFor(header) : pixelType;
  image.width = header.width;
  image.height = header.height;
  image.pitchUnits = PitchUnits(header.width);
  // The zeros matter twice: StorePixels skips the padding, and a failed decode writes no pixels at
  // all.
  image.pixels.assign(size_t(image.pitchUnits) * size_t(image.height), 0);
  image.decoded =
      DecodePng(data, length, type, image.width, image.height, image.pixels.data(), image.pixels.size());
  // The scan needs the finished pixels, so it follows the decode and replaces whichever RGB565
  // type was requested.
  image.pixelType = type == render::kPixelARGB4444
                        ? type
                        : DetectColorKey(image.pixels.data(), image.pixels.size());
  return image;
}
