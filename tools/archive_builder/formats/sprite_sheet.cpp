/*
 * Moves pixels between PNG files and memory through libpng. Reading uses the simplified png_image
 * interface and yields 32-bit ARGB words; writing uses the classic interface and collects an
 * indexed PNG in a byte vector. Both report failure as false with a reason in the caller's string.
 */
#include "tools/archive_builder/formats/sprite_sheet.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

// Sheets are small; a larger one is a mistake in the source.
constexpr int32_t kMaxSheetSide = 4096;

// The io pointer is the output vector that WriteRows hands to png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// Passed because libpng, given a null flush callback, falls back on its stdio one, which takes the
// io pointer for a FILE.
void NoFlush(png_structp) {}

// Plain data only in the frame that setjmp returns to.
bool WriteRows(png_structp png, png_infop info, int32_t width, int32_t height, png_bytep* rows, png_colorp plte,
               png_bytep trns, int colours, std::vector<uint8_t>* out) {
  // A libpng error in a later call jumps back here and makes the function return false. The bytes
  // written so far stay in the vector.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, plte, colours);
  png_set_tRNS(png, info, trns, colours, nullptr);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace

bool ReadRgbaSheet(const std::filesystem::path& path, RgbaSheet* sheet, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) {
    *error = std::string("cannot read the PNG: ") + image.message;
    return false;
  }
  // Checked before the pixels are allocated. The read has begun by now, so leaving here has to
  // free the image.
  if (image.width == 0 || image.height == 0 || image.width > kMaxSheetSide || image.height > kMaxSheetSide) {
    png_image_free(&image);
    *error = "sheet of " + std::to_string(image.width) + " x " + std::to_string(image.height) + " pixels";
    return false;
  }
  image.format = PNG_FORMAT_BGRA;  // little-endian words of 0xAARRGGBB
  sheet->width = static_cast<int32_t>(image.width);
  sheet->height = static_cast<int32_t>(image.height);
  sheet->pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  // A row stride of 0 means tightly packed rows, which is the layout that RgbaSheet::At indexes.
  if (!png_image_finish_read(&image, nullptr, sheet->pixels.data(), 0, nullptr)) {
    *error = std::string("cannot decode the PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool WriteIndexedPng(int32_t width, int32_t height, const std::vector<uint8_t>& indexes,
                     const std::vector<uint32_t>& palette, std::vector<uint8_t>* png, std::string* error) {
  std::vector<png_color> plte;
  std::vector<png_byte> trns;
  for (uint32_t c : palette) {
    plte.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
    trns.push_back(static_cast<png_byte>(c >> 24));
  }
  // A copy, because libpng takes row pointers to non-const bytes.
  std::vector<uint8_t> rowData(indexes);
  std::vector<png_bytep> rows;
  for (int32_t y = 0; y < height; ++y) rows.push_back(rowData.data() + static_cast<size_t>(y) * width);
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = writer ? png_create_info_struct(writer) : nullptr;
  png->clear();
  const bool ok = info && WriteRows(writer, info, width, height, rows.data(), plte.data(), trns.data(),
                                    static_cast<int>(palette.size()), png);
  // Runs after success and failure alike, and accepts the null pointers of a failed creation.
  png_destroy_write_struct(&writer, &info);
  if (!ok) *error = "libpng could not write the sheet";
  return ok;
}
