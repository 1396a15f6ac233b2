/*
 * Turns the text of a tile map description into the byte arrays of its pack entries. BuildTileMap
 * runs a parser that handles one record per line and keeps tile names, letters, attributes and
 * rows until the text ends. Names are looked up as lines are read, so the tileset line must
 * precede the tiles and attributes, and a letter must precede the rows using it. A fault is
 * reported and parsing goes on, but the output is filled only when there was none.
 * TileMapPieceBytes then hands out one array at a time.
 */
#include "tools/archive_builder/formats/tile_map_source.h"

#include <map>
#include <set>

#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/formats/sprite_source.h"
#include "tools/archive_builder/source_words.h"

namespace {

// What a letter of the rows stands for.
struct TileLetter {
  // The defaults describe an empty cell, so an `empty` record stores this struct unchanged.
  int32_t tile = kTileMapEmpty;
  int32_t flags = 0;
};

// Painting flags as the sprite descriptions write them: x, y, r or "-".
bool LetterFlags(std::string_view word, int32_t* flags) {
  *flags = 0;
  if (word == "-") return true;
  for (char c : word) {
    const int32_t bit = c == 'x' ? kSourceFlipX : c == 'y' ? kSourceFlipY : c == 'r' ? kSourceRotate : 0;
    // A repeated letter is refused as well as an unknown one: "xr" gives both bits, "xx" fails at
    // the second x.
    if (bit == 0 || (*flags & bit)) return false;
    *flags |= bit;
  }
  return !word.empty();
}

class TileMapParser {
 public:
  TileMapParser(const std::string& file, const std::filesystem::path& contentDir, TileMapBuild* out, Diagnostics* d)
      : m_file(file), m_contentDir(contentDir), m_out(out), m_d(d) {}

  // Runs through the whole text even after a fault, so that one run reports the faults of many
  // lines.
  bool Parse(std::string_view text) {
    int32_t line = 0;
    for (std::string_view raw : SplitLines(text)) {
      ++line;
      // The line number has already been counted, so skipped lines do not shift the positions in
      // messages.
      if (IsBlankOrComment(raw)) continue;
      m_where = Where(m_file, line);
      std::string_view rest = raw;
      const std::string_view record = NextWord(&rest);
      std::vector<std::string_view> words;
      for (std::string_view w = NextWord(&rest); !w.empty(); w = NextWord(&rest)) words.push_back(w);
      Record(record, words);
    }
    m_where = Where(m_file, 0);
    // These two faults belong to the file as a whole. They are reported only when nothing else
    // failed, since a rejected tileset or row line would also leave its list empty.
    if (m_tileNames.empty() && m_ok) Error("no tileset line");
    if (m_rows.empty() && m_ok) Error("no rows");
    if (m_ok) Finish();
    return m_ok;
  }

 private:
  // Clears m_ok for good, which keeps Finish from running. Being void, it can be used in a return
  // statement to leave a record early.
  void Error(const char* format, const std::string& what = "") {
    m_d->Error(m_where, format, what.c_str());
    m_ok = false;
  }

  void Record(std::string_view record, const std::vector<std::string_view>& w) {
    if (record == "tileset") {
      if (w.size() != 1) return Error("tileset takes one sprite description");
      if (!m_tileNames.empty()) return Error("a map has one tileset");
      LoadTileset(std::string(w[0]));
    } else if (record == "tile" || record == "empty") {
      LetterRecord(record == "empty", w);
    } else if (record == "attribute") {
      int32_t value = 0;
      if (w.size() != 2 || !ParseSourceNumber(w[1], &value)) return Error("attribute takes TILE VALUE");
      const int32_t tile = TileNumber(w[0]);
      // TileNumber has already reported the unknown name.
      if (tile < 0) return;
      if (value < 0 || value > kTileAttributeMax) return Error("an attribute value is 0 to 15");
      // emplace leaves an existing entry alone and returns false, which is how a second value for
      // the same tile is noticed.
      if (!m_attributes.emplace(tile, value).second) return Error("tile %s has an attribute already", std::string(w[0]));
    } else if (record == "row") {
      RowRecord(w);
    } else {
      Error("unknown record (tileset, tile, empty, attribute, row)");
    }
  }

  // The tile names in number order: the set's frames, or its modules when it
  // has no frames (then tile n is module n).
  void LoadTileset(const std::string& relative) {
    std::filesystem::path path(relative);
    // The path is examined part by part, so a name that merely contains two dots, such as "a..b",
    // is still accepted.
    for (const std::filesystem::path& part : path) {
      if (part == "..") return Error("tileset %s must lie inside the content folder", relative);
    }
    if (path.is_absolute()) return Error("tileset %s must lie inside the content folder", relative);
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!ReadFileBytes(m_contentDir / path, &bytes, &problem)) return Error("tileset %s", relative + " " + problem);
    SpriteSource sprite;
    // The sprite's own faults go into a separate list that is dropped here; the map reports a
    // single fault at its tileset line.
    Diagnostics spriteDiagnostics;
    if (!ParseSpriteSource(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), relative,
                           &sprite, &spriteDiagnostics)) {
      return Error("tileset %s does not parse", relative);
    }
    if (sprite.frames.empty()) {
      for (const SpriteModuleSource& m : sprite.modules) m_tileNames.push_back(m.name);
    } else {
      for (const SpriteFrameSource& f : sprite.frames) m_tileNames.push_back(f.name);
    }
    if (m_tileNames.empty()) return Error("tileset %s has no tiles", relative);
    // 255 names get the numbers 0 to 254, which leaves 255 free as the mark of an empty cell.
    if (m_tileNames.size() > static_cast<size_t>(kTileMapEmpty)) {
      m_tileNames.clear();
      return Error("tileset %s has more tiles than a map byte can name (255)", relative);
    }
  }

  int32_t TileNumber(std::string_view name) {
    if (m_tileNames.empty()) {
      Error("the tileset line comes first");
      return -1;
    }
    // The position in the list is the tile number. If two tiles share a name, the first one is
    // found.
    for (size_t i = 0; i < m_tileNames.size(); ++i) {
      if (m_tileNames[i] == name) return static_cast<int32_t>(i);
    }
    Error("the tileset has no tile %s", std::string(name));
    return -1;
  }

  void LetterRecord(bool empty, const std::vector<std::string_view>& w) {
    // For `tile` this equals the word count, so the comparison below matters only for `empty`,
    // which needs exactly one word; `tile` needs two or three.
    const size_t fields = empty ? 1 : w.size();
    if (w.empty() || w.size() != fields || (!empty && (w.size() < 2 || w.size() > 3))) {
      return Error(empty ? "empty takes LETTER" : "tile takes LETTER TILE [FLAGS]");
    }
    // The range excludes the space, control characters and bytes outside ASCII, so one char is
    // enough as the map's key.
    if (w[0].size() != 1 || w[0][0] <= ' ' || w[0][0] > '~') return Error("a letter is one printable character");
    TileLetter letter;
    if (!empty) {
      letter.tile = TileNumber(w[1]);
      if (letter.tile < 0) return;
      if (w.size() == 3 && !LetterFlags(w[2], &letter.flags)) return Error("flags are x, y and r, or -");
    }
    if (!m_letters.emplace(w[0][0], letter).second) return Error("letter %s stands for a tile already", std::string(w[0]));
  }

  void RowRecord(const std::vector<std::string_view>& w) {
    if (w.size() != 1) return Error("row takes one word of letters");
    std::vector<TileLetter> row;
    for (char c : w[0]) {
      const auto found = m_letters.find(c);
      // Returning here drops the whole row, because it is added to m_rows only after the checks
      // below.
      if (found == m_letters.end()) return Error("letter %s stands for no tile", std::string(1, c));
      row.push_back(found->second);
    }
    if (!m_rows.empty() && row.size() != m_rows[0].size()) {
      return Error("every row is as long as the first (%s letters)", std::to_string(m_rows[0].size()));
    }
    // The row count is tested before the new row is added, so the 32767th row passes and the next
    // one fails. Larger sides would not fit the signed 16-bit size.
    if (row.size() > static_cast<size_t>(kTileMapMaxSide) || m_rows.size() >= static_cast<size_t>(kTileMapMaxSide)) {
      return Error("a map is at most 32767 tiles a side");
    }
    m_rows.push_back(row);
  }

  // Relies on Parse having found at least one row and no faults; m_rows[0] would not exist
  // otherwise.
  void Finish() {
    m_out->width = static_cast<int32_t>(m_rows[0].size());
    m_out->height = static_cast<int32_t>(m_rows.size());
    for (const std::vector<TileLetter>& row : m_rows) {
      for (const TileLetter& cell : row) {
        m_out->tiles.push_back(static_cast<uint8_t>(cell.tile));
        m_out->flags.push_back(static_cast<uint8_t>(cell.flags));
      }
    }
    // Tiles without an attribute record get 0.
    std::vector<int32_t> values(m_tileNames.size(), 0);
    for (const auto& [tile, value] : m_attributes) values[static_cast<size_t>(tile)] = value;
    // Rounds up to an even count so that the loop can read pairs: values 1, 2, 3 become 1, 2, 3, 0
    // and are stored as 12 30 in hexadecimal.
    values.resize((values.size() + 1) / 2 * 2, 0);
    for (size_t i = 0; i < values.size(); i += 2) {
      m_out->attributes.push_back(static_cast<uint8_t>(values[i] << 4 | values[i + 1]));
    }
  }

  std::string m_file;
  std::filesystem::path m_contentDir;
  TileMapBuild* m_out;
  Diagnostics* m_d;
  std::string m_where;
  bool m_ok = true;
  std::vector<std::string> m_tileNames;
  std::map<char, TileLetter> m_letters;
  std::map<int32_t, int32_t> m_attributes;
  std::vector<std::vector<TileLetter>> m_rows;
};

}  // namespace

bool BuildTileMap(std::string_view text, const std::string& fileName, const std::filesystem::path& contentDir,
                  TileMapBuild* out, Diagnostics* diagnostics) {
  *out = TileMapBuild{};
  // The output was reset above and is written only by Finish, so after a failure the caller holds
  // an empty build.
  return TileMapParser(fileName, contentDir, out, diagnostics).Parse(text);
}

bool ParseTileMapPiece(std::string_view word, TileMapPiece* piece) {
  static const std::pair<std::string_view, TileMapPiece> kPieces[] = {{"size", TileMapPiece::kSize},
                                                                       {"tiles", TileMapPiece::kTiles},
                                                                       {"flags", TileMapPiece::kFlags},
                                                                       {"attributes", TileMapPiece::kAttributes}};
  for (const auto& [name, p] : kPieces) {
    if (word == name) {
      *piece = p;
      return true;
    }
  }
  return false;
}

std::vector<uint8_t> TileMapPieceBytes(const TileMapBuild& build, TileMapPiece piece) {
  switch (piece) {
    case TileMapPiece::kSize:
      // Low byte first, the order in which CheckLevelTileMap reads it back: a width of 300 becomes
      // 2C 01.
      return {static_cast<uint8_t>(build.width), static_cast<uint8_t>(build.width >> 8),
              static_cast<uint8_t>(build.height), static_cast<uint8_t>(build.height >> 8)};
    case TileMapPiece::kTiles: return build.tiles;
    case TileMapPiece::kFlags: return build.flags;
    case TileMapPiece::kAttributes: return build.attributes;
  }
  return {};
}
