#pragma once
// content/sounds/sounds.txt: which file each sound number plays (syntax in
// content/README.md):
//
//   NUMBER  NAME  FILE
//
// barnames makes sound_names.h from it (kSound_NAME = NUMBER); barbuild
// writes the sound pack from the same lines.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive_builder/diagnostics.h"

constexpr const char* kSoundManifestName = "sounds/sounds.txt";
constexpr const char* kSoundNamesHeaderName = "sound_names.h";

struct SoundSource {
  int32_t number = 0;
  std::string name;
  std::string file;  // relative to content/
  std::string where;
};

// Every sound of the file; false (each fault reported with its line) unless
// the numbers run 0, 1, 2 ... with none left out and every line has a name,
// unique in the file, and exactly one file.
bool ParseSoundManifest(std::string_view text, const std::string& fileName, std::vector<SoundSource>* sounds,
                        Diagnostics* diagnostics);

std::string GenerateSoundNamesHeader(const std::vector<SoundSource>& sounds, const std::string& sourceName);
