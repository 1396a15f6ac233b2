#pragma once
// The builder: content/manifest.txt and the sources it names become data.bar
// and the generated headers. The command-line tool is a thin shell over this.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/archive_builder/diagnostics.h"
#include "tools/archive_builder/format.h"

constexpr const char* kManifestName = "manifest.txt";

struct BuildResult {
  std::vector<uint8_t> archive;
  GeneratedFiles generated;  // file name -> contents
};

// Writes every manifest entry with its format, lays out the archive and
// validates it as the game will read it. False when anything was reported as
// an error; the result is then incomplete.
bool BuildArchive(const std::filesystem::path& contentDir, BuildResult* result,
                  Diagnostics* diagnostics);

// Writes the archive and the generated files, each only when its bytes
// differ from what is there, so that an unchanged header rebuilds nothing.
// A file is replaced through a temporary file and a rename, never torn. An
// empty `generatedDir` leaves the generated files unwritten.
bool WriteBuildOutputs(const BuildResult& result, const std::filesystem::path& archivePath,
                       const std::filesystem::path& generatedDir, Diagnostics* diagnostics);
