/*
 * Holds the ordered list of archive formats and the helpers with which a format's writer gets from
 * a manifest argument to the source text. A writer turns an argument into a path with
 * ContentSourcePath, then loads that path with ReadContentSource. Both report a failure at the
 * manifest entry's own position before returning false, so the caller only has to pass the failure
 * on.
 */
#include "tools/archive_builder/format.h"

#include "tools/archive_builder/content_text.h"

// Defined each in its file under formats/.
extern const ArchiveFormat kStringConstantsFormat;
extern const ArchiveFormat kPropertyFileFormat;
extern const ArchiveFormat kResourcePackFormat;
extern const ArchiveFormat kTextPackFormat;
extern const ArchiveFormat kPromoPackFormat;
extern const ArchiveFormat kSoundPackFormat;

// The list is built on the first call and then shared. It stores only addresses of the constants,
// so building it reads nothing from them.
const std::vector<const ArchiveFormat*>& ArchiveFormats() {
  // The string constants first: other formats' rules read them.
  static const std::vector<const ArchiveFormat*> formats = {
      &kStringConstantsFormat,
      &kPropertyFileFormat,
      &kResourcePackFormat,
      &kTextPackFormat,
      &kPromoPackFormat,
      &kSoundPackFormat,
  };
  return formats;
}

const ArchiveFormat* FindArchiveFormat(std::string_view name) {
  for (const ArchiveFormat* format : ArchiveFormats()) {
    if (name == format->name) return format;
  }
  return nullptr;
}

bool ContentSourcePath(const FormatWriteContext& context, size_t argument,
                       std::filesystem::path* path) {
  const ManifestEntry& entry = *context.entry;
  if (argument >= entry.arguments.size()) {
    context.diagnostics->Error(entry.where, "format %s needs a source file argument",
                               entry.format.c_str());
    return false;
  }
  std::filesystem::path relative(entry.arguments[argument]);
  bool climbs = false;
  // Compares whole path components, so "a..b" passes while "x/../y" is refused, even though it
  // would end up inside the folder.
  for (const std::filesystem::path& part : relative) climbs = climbs || part == "..";
  if (relative.is_absolute() || climbs) {
    context.diagnostics->Error(entry.where, "source %s must lie inside the content folder",
                               entry.arguments[argument].c_str());
    return false;
  }
  *path = context.contentDir / relative;
  return true;
}

bool ReadContentSource(const FormatWriteContext& context, const std::filesystem::path& path,
                       std::string* text) {
  std::vector<uint8_t> bytes;
  std::string problem;
  if (!ReadFileBytes(path, &bytes, &problem)) {
    context.diagnostics->Error(context.entry->where, "%s %s", path.string().c_str(), problem.c_str());
    return false;
  }
  // The bytes are copied as they are, without decoding or line-end conversion.
  text->assign(bytes.begin(), bytes.end());
  return true;
}
