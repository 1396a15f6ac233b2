/*
 * Turns the manifests of the content folder into C++ headers held in a map, then writes that map
 * out in a separate call. Four manifests share one loop over a table of source, header name and
 * generator; the sprite manifest follows on its own because its generator also takes the content
 * folder. A manifest that fails adds no header, yet the others stay in the map, so a caller should
 * write only after BuildNameHeaders returned true.
 */
#include "tools/archive_builder/name_headers.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/archive_builder/constants_manifest.h"
#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/formats/sound_names.h"
#include "tools/archive_builder/formats/sprite_names.h"
#include "tools/archive_builder/output_file.h"
#include "tools/archive_builder/pack_manifest.h"
#include "tools/archive_builder/string_constants_header.h"
#include "tools/archive_builder/text_source.h"

namespace {

// The header is assigned only after a successful parse. The generator is given
// "content/constants.txt" rather than the real location of the folder, so the folder passed on the
// command line does not reach it.
bool StringConstantNames(std::string_view text, const std::string& fileName,
                         std::string* header, Diagnostics* diagnostics) {
  ConstantTable table;
  if (!ParseConstantsManifest(text, fileName, &table, diagnostics)) return false;
  *header = GenerateStringConstantsHeader(table, "content/" + fileName);
  return true;
}

bool PackEntryNames(std::string_view text, const std::string& fileName, std::string* header,
                    Diagnostics* diagnostics) {
  std::vector<PackSource> packs;
  if (!ParsePackManifest(text, fileName, &packs, diagnostics)) return false;
  *header = GeneratePackEntryNamesHeader(packs, "content/" + fileName);
  return true;
}

bool TextNames(std::string_view text, const std::string& fileName, std::string* header,
               Diagnostics* diagnostics) {
  TextSource source;
  if (!ParseTextSource(text, fileName, &source, diagnostics)) return false;
  *header = GenerateTextNamesHeader(source, "content/" + fileName);
  return true;
}

bool SoundNames(std::string_view text, const std::string& fileName, std::string* header,
                Diagnostics* diagnostics) {
  std::vector<SoundSource> sounds;
  if (!ParseSoundManifest(text, fileName, &sounds, diagnostics)) return false;
  *header = GenerateSoundNamesHeader(sounds, "content/" + fileName);
  return true;
}

// One row of the table. `generate` gets the manifest's text and its bare file name; it has to
// report its own errors, since the loop adds no message when it returns false.
struct NameManifest {
  const char* source;  // in content/
  const char* header;
  bool (*generate)(std::string_view text, const std::string& fileName, std::string* header,
                   Diagnostics* diagnostics);
};

// The header name is the key in the result map, so it must differ from row to row: a second row
// with the same name would replace the first one's contents.
constexpr NameManifest kNameManifests[] = {
    {"constants.txt", kStringConstantsHeaderName, StringConstantNames},
    {kPackManifestName, kPackEntryNamesHeaderName, PackEntryNames},
    {kReferenceTextsName, kTextNamesHeaderName, TextNames},
    {kSoundManifestName, kSoundNamesHeaderName, SoundNames},
};

}  // namespace

bool BuildNameHeaders(const std::filesystem::path& contentDir, NameHeaders* headers,
                      Diagnostics* diagnostics) {
  bool ok = true;
  // A failure only clears `ok` and moves on, so one run reports the problems of all these
  // manifests.
  for (const NameManifest& manifest : kNameManifests) {
    std::filesystem::path source = contentDir / manifest.source;
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!ReadFileBytes(source, &bytes, &problem)) {
      diagnostics->Error(source.string(), "%s", problem.c_str());
      ok = false;
      continue;
    }
    // The view borrows `bytes`, which therefore has to stay alive and unchanged until the
    // generator returns.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string header;
    if (!manifest.generate(text, manifest.source, &header, diagnostics)) {
      ok = false;
      continue;
    }
    (*headers)[manifest.header] = std::move(header);
  }
  // The sprite names also read the descriptions their manifest names.
  std::vector<uint8_t> bytes;
  std::string problem, header;
  const std::filesystem::path sprites = contentDir / kSpriteManifestName;
  if (!ReadFileBytes(sprites, &bytes, &problem)) {
    diagnostics->Error(sprites.string(), "%s", problem.c_str());
    return false;
  }
  if (!GenerateSpriteNamesHeader(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                 kSpriteManifestName, contentDir, &header, diagnostics)) {
    return false;
  }
  (*headers)[kSpriteNamesHeaderName] = std::move(header);
  // Still false if a manifest in the loop failed, even when the sprite header was made.
  return ok;
}

bool WriteNameHeaders(const NameHeaders& headers, const std::filesystem::path& dir,
                      Diagnostics* diagnostics) {
  bool ok = true;
  for (const auto& [name, contents] : headers) {
    // The write stands to the left of `&& ok` on purpose: the other way round, the first failure
    // would short-circuit and the remaining headers would not be tried.
    ok = WriteFileIfChanged(dir / name, reinterpret_cast<const uint8_t*>(contents.data()),
                            contents.size(), diagnostics) &&
         ok;
  }
  return ok;
}
