#pragma once
// The sprites of content/ built from their descriptions as the archive
// builder builds them, for the tests that look at the shipped art.

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/archive_builder/formats/sprite_source.h"
#include "tools/archive_builder/formats/sprite_writer.h"

namespace content_sprite {

// The sprite the description file describes; false with *d telling why.
inline bool Build(const std::filesystem::path& file, SpriteBuild* out, Diagnostics* d) {
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  SpriteSource source;
  return ParseSpriteSource(text, file.filename().string(), &source, d) &&
         BuildSprite(source, CVL_CONTENT_DIR, out, d);
}

// The description content/sprites/NAME.
inline bool BuildNamed(const char* name, SpriteBuild* out, Diagnostics* d) {
  return Build(std::filesystem::path(CVL_CONTENT_DIR) / "sprites" / name, out, d);
}

}  // namespace content_sprite
