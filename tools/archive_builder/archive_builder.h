#pragma once
// The builder: content/manifest.txt and the sources it names become data.bar.
// The command-line tool is a thin shell over this; the headers of named
// numbers come from barnames (name_headers.h).

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/archive_builder/diagnostics.h"
#include "tools/archive_builder/format.h"

constexpr const char* kManifestName = "manifest.txt";

struct BuildResult {
  std::vector<uint8_t> archive;
};

// Writes every manifest entry with its format, lays out the archive and
// validates it as the game will read it. False when anything was reported as
// an error; the result is then incomplete.
bool BuildArchive(const std::filesystem::path& contentDir, BuildResult* result,
                  Diagnostics* diagnostics);

// Writes the archive only when its bytes differ from what is there, through a
// temporary file and a rename, never torn.
bool WriteBuildOutputs(const BuildResult& result, const std::filesystem::path& archivePath,
                       Diagnostics* diagnostics);
