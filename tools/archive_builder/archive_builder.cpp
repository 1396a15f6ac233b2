#include "tools/archive_builder/archive_builder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "tools/archive_builder/archive_validator.h"
#include "tools/archive_builder/archive_writer.h"
#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/manifest.h"

namespace {

bool SameContents(const std::filesystem::path& path, const uint8_t* data, size_t length) {
  std::vector<uint8_t> existing;
  std::string ignored;
  return ReadFileBytes(path, &existing, &ignored) && existing.size() == length &&
         std::equal(existing.begin(), existing.end(), data);
}

bool WriteIfChanged(const std::filesystem::path& path, const uint8_t* data, size_t length,
                    Diagnostics* diagnostics) {
  if (SameContents(path, data, length)) return true;
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
    out.flush();
    if (!out) {
      diagnostics->Error(temporary.string(), "cannot be written");
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    diagnostics->Error(path.string(), "cannot be replaced: %s", ec.message().c_str());
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace

bool BuildArchive(const std::filesystem::path& contentDir, BuildResult* result,
                  Diagnostics* diagnostics) {
  *result = BuildResult{};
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
      continue;
    }
    if (format->entryName && entry.name != format->entryName) {
      diagnostics->Error(entry.where, "the game opens %s data only as \"%s\"", format->name,
                         format->entryName);
      continue;
    }
    ArchiveInput input;
    input.name = AsciiUnits(entry.name);
    input.where = entry.where;
    FormatWriteContext context{&entry, contentDir, diagnostics, &result->generated};
    if (format->write(context, &input.data)) inputs.push_back(std::move(input));
  }
  if (diagnostics->errorCount() != errorsBefore) return false;
  if (!WriteArchive(inputs, &result->archive, diagnostics)) return false;
  return ValidateArchive(result->archive.data(), result->archive.size(), "data.bar",
                         diagnostics);
}

bool WriteBuildOutputs(const BuildResult& result, const std::filesystem::path& archivePath,
                       const std::filesystem::path& generatedDir, Diagnostics* diagnostics) {
  bool ok = WriteIfChanged(archivePath, result.archive.data(), result.archive.size(),
                           diagnostics);
  if (generatedDir.empty()) return ok;
  for (const auto& [name, contents] : result.generated) {
    ok = WriteIfChanged(generatedDir / name, reinterpret_cast<const uint8_t*>(contents.data()),
                        contents.size(), diagnostics) &&
         ok;
  }
  return ok;
}
