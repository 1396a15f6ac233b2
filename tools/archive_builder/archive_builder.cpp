/*
 * Turns a content directory into archive bytes in memory and, as a separate step, saves them. Each
 * manifest entry goes through its format's writer, the results are laid out in manifest order, and
 * the finished bytes are read back by the validator. Problems are gathered in the shared
 * diagnostics.
 */
#include "tools/archive_builder/archive_builder.h"

#include "tools/archive_builder/archive_validator.h"
#include "tools/archive_builder/archive_writer.h"
#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/manifest.h"
#include "tools/archive_builder/output_file.h"

bool BuildArchive(const std::filesystem::path& contentDir, BuildResult* result,
                  Diagnostics* diagnostics) {
  *result = BuildResult{};
  // The caller's diagnostics may already hold errors, so success is judged by the change in the
  // count.
  int32_t errorsBefore = diagnostics->errorCount();
  std::filesystem::path manifestPath = contentDir / kManifestName;
  std::vector<uint8_t> manifestBytes;
  std::string problem;
  if (!ReadFileBytes(manifestPath, &manifestBytes, &problem)) {
    diagnostics->Error(manifestPath.string(), "%s", problem.c_str());
    return false;
  }
  std::vector<ManifestEntry> manifest;
  std::string_view manifestText(reinterpret_cast<const char*>(manifestBytes.data()),
                                manifestBytes.size());
  if (!ParseManifest(manifestText, manifestPath.string(), &manifest, diagnostics)) return false;

  std::vector<ArchiveInput> inputs;
  for (const ManifestEntry& entry : manifest) {
    const ArchiveFormat* format = FindArchiveFormat(entry.format);
    if (!format) {
      diagnostics->Error(entry.where, "unknown format \"%s\"", entry.format.c_str());
      // Carrying on lets one run report every bad entry.
      continue;
    }
    // A format without a fixed entry name accepts any name.
    if (format->entryName && entry.name != format->entryName) {
      diagnostics->Error(entry.where, "the game opens %s data only as \"%s\"", format->name,
                         format->entryName);
      continue;
    }
    ArchiveInput input;
    input.name = AsciiUnits(entry.name);
    input.where = entry.where;
    FormatWriteContext context{&entry, contentDir, diagnostics};
    // The build stops on the error count, not on this result, so a format that fails has to report
    // an error.
    if (format->write(context, &input.data)) inputs.push_back(std::move(input));
  }
  if (diagnostics->errorCount() != errorsBefore) return false;
  // The bytes are already in the result when validation runs, so callers must go by the return
  // value.
  if (!WriteArchive(inputs, &result->archive, diagnostics)) return false;
  return ValidateArchive(result->archive.data(), result->archive.size(), "data.bar",
                         diagnostics);
}

bool WriteBuildOutputs(const BuildResult& result, const std::filesystem::path& archivePath,
                       Diagnostics* diagnostics) {
  return WriteFileIfChanged(archivePath, result.archive.data(), result.archive.size(),
                            diagnostics);
}
