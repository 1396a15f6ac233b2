// The pack entries of sprites and fonts (packs.txt kinds `sprite FILE` and
// `charmap FILE`): the sprite data of a description, and a font's character
// map as a serialized short[]. Both carry type byte 0.

#include "tools/archive_builder/formats/sprite_entries.h"

#include "tools/archive_builder/formats/sprite_source.h"
#include "tools/archive_builder/formats/sprite_writer.h"

namespace {

bool BuildEntrySprite(const PackEntryContext& context, SpriteBuild* build) {
  std::filesystem::path path;
  std::vector<uint8_t> bytes;
  if (!ReadPackEntrySource(context, 0, &path, &bytes)) return false;
  if (context.entry->arguments.size() != 1) {
    context.diagnostics->Error(context.entry->where, "%s takes one description file", context.entry->kind.c_str());
    return false;
  }
  SpriteSource source;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string name = context.entry->arguments[0];
  return ParseSpriteSource(text, name, &source, context.diagnostics) &&
         BuildSprite(source, context.contentDir, build, context.diagnostics);
}

}  // namespace

bool WriteSpritePackEntry(const PackEntryContext& context, PackEntryData* data) {
  SpriteBuild build;
  if (!BuildEntrySprite(context, &build)) return false;
  data->empty = false;
  data->type = 0;
  data->payload = std::move(build.data);
  return true;
}

bool WriteCharMapPackEntry(const PackEntryContext& context, PackEntryData* data) {
  SpriteBuild build;
  if (!BuildEntrySprite(context, &build)) return false;
  if (build.charMap.empty()) {
    context.diagnostics->Error(context.entry->where, "%s describes no font",
                               context.entry->arguments[0].c_str());
    return false;
  }
  data->empty = false;
  data->type = 0;
  data->payload.clear();
  EncodeShortArray(build.charMap, &data->payload);
  return true;
}
