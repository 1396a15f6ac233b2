/*
 * Turns an SDL surface into a picture file in two passes. Pixels are first copied, under the
 * surface lock, into a packed RGB buffer, which libpng then writes row by row. The buffer is
 * allocated and freed outside the libpng code, so an error jump there cannot leak it.
 */
#include "platform/host/frame_dump.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/log.h"

namespace {

// Reads pixel (x, y) of a 16- or 32-bit surface as 8-bit channels.
void ReadPixel(SDL_Surface* s, int x, int y, uint8_t* rgb) {
  const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
  Uint32 value = 0;
  if (s->format->BytesPerPixel == 2) {
    // Two bytes copied straight into the 32-bit value would land in its high half on a big-endian
    // machine.
    uint16_t v;
    std::memcpy(&v, row + x * 2, 2);
    value = v;
  } else {
    std::memcpy(&value, row + x * 4, 4);
  }
  SDL_GetRGB(value, s->format, &rgb[0], &rgb[1], &rgb[2]);
}

// Kept free of C++ objects: libpng leaves through longjmp on error.
bool WriteRows(FILE* file, uint8_t* rgb, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A later libpng error jumps back here with a nonzero value; the file stays open for the caller
  // to close.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, rgb + y * width * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteSurfacePng(SDL_Surface* surface, const std::string& path) {
  if (!surface || (surface->format->BytesPerPixel != 2 && surface->format->BytesPerPixel != 4)) {
    LogMessage("frame dump: unsupported surface");
    return false;
  }
  int width = surface->w;
  int height = surface->h;
  uint8_t* rgb = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * height * 3));
  if (!rgb) return false;
  SDL_LockSurface(surface);
  for (int y = 0; y < height; ++y) {
    // The buffer has no row padding: at width 320, pixel (2, 1) starts at byte (320 + 2) * 3 =
    // 966.
    for (int x = 0; x < width; ++x) ReadPixel(surface, x, y, rgb + (y * width + x) * 3);
  }
  SDL_UnlockSurface(surface);
  FILE* file = std::fopen(path.c_str(), "wb");
  bool ok = file && WriteRows(file, rgb, width, height);
  // Closing flushes what stdio still holds, so a full disk may show up only now.
  if (file && std::fclose(file) != 0) ok = false;
  std::free(rgb);
  if (!ok) LogMessage("frame dump: cannot write %s", path.c_str());
  return ok;
}
