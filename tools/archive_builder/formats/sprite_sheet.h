#pragma once
// PNG sheets for the sprite writer: any PNG read as 8-bit RGBA through
// libpng, and the indexed template a PNG-sheet sprite carries, written by
// libpng with nothing between IHDR, PLTE and tRNS.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct RgbaSheet {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row

  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// False with a reason for a missing or undecodable file.
bool ReadRgbaSheet(const std::filesystem::path& path, RgbaSheet* sheet, std::string* error);

// An 8-bit indexed PNG of `indexes` (width x height) with PLTE and tRNS of
// exactly palette.size() entries (ARGB; alpha 0 or 0xFF). False with a reason
// when libpng fails.
bool WriteIndexedPng(int32_t width, int32_t height, const std::vector<uint8_t>& indexes,
                     const std::vector<uint32_t>& palette, std::vector<uint8_t>* png, std::string* error);
