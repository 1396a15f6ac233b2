#pragma once
// content/sprites.txt: the sprites whose frame and animation numbers code
// names (syntax in content/README.md):
//
//   sprite  NAME  FILE
//
// barnames makes sprite_names.h from it: kFrame_NAME_FRAME and
// kAnim_NAME_ANIMATION, the numbers in the order of the description's
// records (a font's frame 0 is its metrics, frame n its n-th glyph).

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/archive_builder/diagnostics.h"

constexpr const char* kSpriteManifestName = "sprites.txt";
constexpr const char* kSpriteNamesHeaderName = "sprite_names.h";

// False (reported with the file and line) when the manifest or a description
// it names does not parse, or a name repeats.
bool GenerateSpriteNamesHeader(std::string_view manifest, const std::string& fileName,
                               const std::filesystem::path& contentDir, std::string* header,
                               Diagnostics* diagnostics);
