// The pack entries of a tile map (packs.txt kind `tilemap FILE PIECE`), each
// with type byte 0: the size (two s16 LE tile counts), the tile numbers, the
// painting flags per cell, the attribute values per tile number.

#include "tools/archive_builder/formats/tile_map_entries.h"

#include "tools/archive_builder/formats/tile_map_source.h"

bool WriteTileMapPackEntry(const PackEntryContext& context, PackEntryData* data) {
  const std::vector<std::string>& arguments = context.entry->arguments;
  TileMapPiece piece = TileMapPiece::kSize;
  if (arguments.size() != 2 || !ParseTileMapPiece(arguments[1], &piece)) {
    context.diagnostics->Error(context.entry->where, "tilemap takes a description file and size, tiles, flags or "
                                                     "attributes");
    return false;
  }
  std::filesystem::path path;
  std::vector<uint8_t> bytes;
  if (!ReadPackEntrySource(context, 0, &path, &bytes)) return false;
  // A level pack takes several pieces of one map: it is built (and its
  // faults reported) once.
  static std::string lastSource;
  static bool lastOk = false;
  static TileMapBuild lastBuild;
  std::string source = path.string() + '\n' + std::string(bytes.begin(), bytes.end());
  if (source != lastSource) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    lastOk = BuildTileMap(text, arguments[0], context.contentDir, &lastBuild, context.diagnostics);
    lastSource = std::move(source);
  }
  if (!lastOk) return false;
  data->empty = false;
  data->type = 0;
  data->payload = TileMapPieceBytes(lastBuild, piece);
  return true;
}
