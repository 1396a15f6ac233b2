/*
 * Parses the text of a sprite description into a SpriteSource, and a master palette into a list of
 * named colours. SpriteSourceParser takes the text line by line: the first word picks the record,
 * and the remaining words are checked and stored. Pieces and hits attach to the latest frame,
 * steps to the latest animation, so the order of lines matters. A reported fault does not end the
 * parse; it makes the final result false. Module, frame and colour references stay as names here,
 * and the sheet requirements are checked once the whole text has been read.
 */
#include "tools/archive_builder/formats/sprite_source.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <set>

#include "tools/archive_builder/content_text.h"


namespace {

// Reads a decimal number in the int32 range or a hex one of up to 32 bits. Hex keeps its bit
// pattern, so 0xFF102030 is accepted and comes out as a negative int32, while the same value in
// decimal is refused.
bool Number(std::string_view word, int32_t* value) {
  if (word.empty()) return false;
  const std::string s(word);
  char* end = nullptr;
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  const long long v = hex ? std::strtoll(s.c_str() + 2, &end, 16) : std::strtoll(s.c_str(), &end, 10);
  // A leftover character means the word was not wholly a number; this also catches a lone "-" or
  // "0x". Values too large for strtoll come back clamped and fail the range test.
  if (*end != 0 || (hex && (v < 0 || v > 0xFFFFFFFFLL)) || (!hex && (v < INT32_MIN || v > INT32_MAX))) return false;
  *value = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

// Frame and animation names become parts of C++ identifiers in sprite_names.h, hence letters and
// digits. The casts matter because isalpha and isalnum are undefined for negative char values.
bool IsName(std::string_view name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Painting flags as letters: x (mirror horizontally), y (vertically), r (a
// quarter turn), or "-" for none.
bool Flags(std::string_view word, int32_t* flags) {
  *flags = 0;
  if (word == "-") return true;
  for (char c : word) {
    const int32_t bit = c == 'x' ? kSourceFlipX : c == 'y' ? kSourceFlipY : c == 'r' ? kSourceRotate : 0;
    // Refuses unknown letters and repeated ones: "xr" gives 1 | 4 = 5, "xx" fails.
    if (bit == 0 || (*flags & bit)) return false;
    *flags |= bit;
  }
  return !word.empty();
}

// Describes the fields after the kind word: an optional colour, an optional W H, then a fixed
// number of values. An image's X Y W H is handled apart from this table.
struct ShapeWord {
  const char* word;
  int32_t kind;
  bool colour;
  bool size;
  int32_t values;
};
constexpr ShapeWord kShapes[] = {
    {"image", kSourceImage, false, true, 0},        {"rect", kSourceRect, true, true, 0},
    {"fill", kSourceFillRect, true, true, 0},       {"arc", kSourceArc, true, true, 2},
    {"fillarc", kSourceFillArc, true, true, 2},     {"empty", kSourceEmpty, false, true, 0},
    {"triangle", kSourceTriangle, true, false, 4},  {"filltriangle", kSourceFillTriangle, true, false, 4},
};

// Parser state for one description. m_where and m_rest belong to the current line and are set
// before Record runs; m_ok starts true and is never set back once a fault clears it.
class SpriteSourceParser {
 public:
  SpriteSourceParser(const std::string& file, SpriteSource* out, Diagnostics* d) : m_file(file), m_out(out), m_d(d) {}

  bool Parse(std::string_view text) {
    m_out->file = m_file;
    int32_t line = 0;
    for (std::string_view raw : SplitLines(text)) {
      ++line;
      if (IsBlankOrComment(raw)) continue;
      m_where = Where(m_file, line);
      m_rest = raw;
      const std::string_view record = NextWord(&m_rest);
      Record(record);
    }
    return m_ok;
  }

 private:
  // Returns nothing, so that the record methods can report and leave with "return Error(...)".
  void Error(const char* what) {
    m_d->Error(m_where, "%s", what);
    m_ok = false;
  }
  // Uses up the rest of the line. The views point into the parsed text.
  std::vector<std::string_view> Words() {
    std::vector<std::string_view> words;
    for (std::string_view w = NextWord(&m_rest); !w.empty(); w = NextWord(&m_rest)) words.push_back(w);
    return words;
  }
  // Words beyond the requested ones are ignored, so callers check the total themselves. On
  // failure, out may hold the numbers read before the bad one.
  bool Numbers(const std::vector<std::string_view>& words, size_t from, size_t count, int32_t* out) {
    if (words.size() < from + count) return false;
    for (size_t i = 0; i < count; ++i) {
      if (!Number(words[from + i], &out[i])) return false;
    }
    return true;
  }
  // Each kind of name has its own set, so a module and a frame may share one. The name is taken
  // even if the rest of its record turns out wrong.
  bool NewName(std::set<std::string>* names, std::string_view name) {
    if (!IsName(name)) {
      Error("a name is letters and digits, a letter first");
      return false;
    }
    if (!names->insert(std::string(name)).second) {
      Error("the name is used twice");
      return false;
    }
    return true;
  }

  void Record(std::string_view record);
  void ModuleRecord(const std::vector<std::string_view>& w);
  void PieceRecord(const std::vector<std::string_view>& w, bool nested);
  void GlyphRecord();

  std::string m_file;
  SpriteSource* m_out;
  Diagnostics* m_d;
  std::string m_where;
  std::string_view m_rest;
  bool m_ok = true;
  std::set<std::string> m_modules, m_frames, m_animations, m_palettes;
  // Which record piece, nest, hit and step lines attach to. A value other than kNone also means
  // the matching vector has a last element.
  enum class Open { kNone, kFrame, kAnimation } m_open = Open::kNone;
};

void SpriteSourceParser::Record(std::string_view record) {
  // Handled before the line is split into words, since the quoted character may itself be a space.
  if (record == "glyph") {
    GlyphRecord();
    return;
  }
  const std::vector<std::string_view> w = Words();
  int32_t v[6] = {};
  if (record == "sheet" || record == "master") {
    if (w.size() != 1) return Error("takes one file");
    (record == "sheet" ? m_out->sheet : m_out->master) = std::string(w[0]);
    (record == "sheet" ? m_out->sheetWhere : m_out->masterWhere) = m_where;
  } else if (record == "pixels") {
    static const std::set<std::string_view> kWords = {"auto", "1bit", "2bit", "4bit", "8bit", "rle", "runs", "packed", "png"};
    if (w.size() != 1 || !kWords.count(w[0])) return Error("pixels takes auto, 1bit, 2bit, 4bit, 8bit, rle, runs, packed or png");
    m_out->pixels = std::string(w[0]);
    m_out->pixelsWhere = m_where;
  } else if (record == "format") {
    static const std::set<int32_t> kFormats = {0x8888, 0x4444, 0x5515, 0x6505};
    if (w.size() != 1 || !Number(w[0], &v[0]) || !kFormats.count(v[0])) {
      return Error("format takes 0x8888, 0x4444, 0x5515 or 0x6505");
    }
    m_out->paletteFormat = v[0];
  } else if (record == "palette") {
    if (w.empty() || !NewName(&m_palettes, w[0])) return;
    SpritePaletteSource p{std::string(w[0]), {}, m_where};
    for (size_t i = 1; i < w.size(); ++i) {
      // "red=blue" splits at index 3 into "red" and "blue"; an empty side is refused. Whether the
      // master palette has these colours is checked by the writer.
      const size_t eq = w[i].find('=');
      if (eq == std::string_view::npos || eq == 0 || eq + 1 == w[i].size()) return Error("a swap is FROM=TO");
      p.swaps.emplace_back(std::string(w[i].substr(0, eq)), std::string(w[i].substr(eq + 1)));
    }
    m_out->palettes.push_back(p);
  } else if (record == "module") {
    ModuleRecord(w);
  } else if (record == "frame") {
    if (w.empty() || !NewName(&m_frames, w[0])) return;
    SpriteFrameSource f;
    f.name = std::string(w[0]);
    f.where = m_where;
    // Five words with a bad number fall through to the error below, because only a bare name is
    // accepted without bounds.
    if (w.size() == 5 && Numbers(w, 1, 4, f.bounds.data())) {
      f.hasBounds = true;
    } else if (w.size() != 1) {
      return Error("frame takes NAME [X Y W H]");
    }
    m_out->frames.push_back(f);
    // Set after the frame is stored, so that back() is the frame the following pieces belong to.
    m_open = Open::kFrame;
  } else if (record == "piece" || record == "nest") {
    PieceRecord(w, record == "nest");
  } else if (record == "hit") {
    if (m_open != Open::kFrame) return Error("hit belongs to a frame");
    std::array<int32_t, 4> r{};
    if (w.size() != 4 || !Numbers(w, 0, 4, r.data())) return Error("hit takes X Y W H");
    m_out->frames.back().hits.push_back(r);
  } else if (record == "animation") {
    if (w.size() != 1 || !NewName(&m_animations, w[0])) return;
    m_out->animations.push_back({std::string(w[0]), {}, m_where});
    m_open = Open::kAnimation;
  } else if (record == "step") {
    if (m_open != Open::kAnimation) return Error("step belongs to an animation");
    SpriteStepSource s;
    s.where = m_where;
    // Accepts 2, 4 or 5 words; 3 would give X without Y. The offset lands in v, and s keeps its
    // zero defaults when it is left out.
    if (w.size() < 2 || !Number(w[1], &s.time) || (w.size() >= 4 && !Numbers(w, 2, 2, v)) ||
        (w.size() == 5 && !Flags(w[4], &s.flags)) || w.size() == 3 || w.size() > 5) {
      return Error("step takes FRAME TIME [X Y [FLAGS]]");
    }
    s.frame = std::string(w[0]);
    if (w.size() >= 4) s.x = v[0], s.y = v[1];
    m_out->animations.back().steps.push_back(s);
  } else if (record == "font") {
    // The count is tested first, which keeps the numbers within the six places of v.
    if ((w.size() != 3 && w.size() != 4) || !Numbers(w, 0, w.size(), v)) {
      return Error("font takes TOP BOTTOM SPACING [BUCKETS]");
    }
    m_out->isFont = true;
    m_out->fontTop = v[0];
    m_out->fontBottom = v[1];
    m_out->lineSpacing = v[2];
    // Without the fourth number a font gets 16 buckets, not the struct's default of 1.
    m_out->buckets = w.size() == 4 ? v[3] : 16;
    m_out->fontWhere = m_where;
    // The character map is filled by taking each character modulo this number, so 0 must not get
    // through.
    if (m_out->buckets < 1 || m_out->buckets > 256) Error("a font has 1 to 256 buckets");
  } else {
    Error("unknown record (sheet, master, pixels, format, palette, module, frame, piece, nest, hit, "
          "animation, step, font, glyph)");
  }
}

// The kind word picks a row of kShapes, which then says how many fields to expect and in which
// order to read them.
void SpriteSourceParser::ModuleRecord(const std::vector<std::string_view>& w) {
  if (w.size() < 2 || !NewName(&m_modules, w[0])) {
    if (w.size() < 2) Error("module takes NAME KIND ...");
    return;
  }
  const ShapeWord* shape = nullptr;
  for (const ShapeWord& s : kShapes) {
    if (w[1] == s.word) shape = &s;
  }
  if (!shape) return Error("module kinds: image, rect, fill, arc, fillarc, empty, triangle, filltriangle");
  SpriteModuleSource m;
  m.name = std::string(w[0]);
  m.kind = shape->kind;
  m.where = m_where;
  size_t at = 2;
  int32_t v[4] = {};
  // The exact number of fields after name and kind: an arc has 1 + 2 + 2 = 5, a triangle 1 + 0 + 4
  // = 5, an image 4. Comparing it with the word count keeps each w[at++] below in range.
  const size_t want = (shape->colour ? 1 : 0) + (shape->kind == kSourceImage ? 4 : shape->size ? 2 : 0) +
                      static_cast<size_t>(shape->values);
  if (w.size() != at + want) return Error("module fields: image X Y W H; rect, fill ARGB W H; arc, fillarc ARGB W H "
                                          "START ANGLE; empty W H; triangle, filltriangle ARGB X1 Y1 X2 Y2");
  if (shape->colour && !Number(w[at++], &m.colour)) return Error("a colour is a number (0xAARRGGBB)");
  if (shape->kind == kSourceImage) {
    if (!Numbers(w, at, 4, v)) return Error("image takes X Y W H");
    m.x = v[0], m.y = v[1], m.w = v[2], m.h = v[3];
    at += 4;
  } else if (shape->size) {
    if (!Numbers(w, at, 2, v)) return Error("the size is W H");
    m.w = v[0], m.h = v[1];
    at += 2;
  }
  for (int32_t i = 0; i < shape->values; ++i) {
    int32_t value = 0;
    if (!Number(w[at++], &value)) return Error("shape values are numbers");
    m.shape.push_back(value);
  }
  m_out->modules.push_back(m);
}

// Stores the referenced name unresolved; the nested flag tells the writer whether to look it up
// among frames or modules.
void SpriteSourceParser::PieceRecord(const std::vector<std::string_view>& w, bool nested) {
  if (m_open != Open::kFrame) return Error("piece and nest belong to a frame");
  SpritePieceSource p;
  p.nested = nested;
  p.where = m_where;
  int32_t v[2] = {};
  if ((w.size() != 3 && w.size() != 4) || !Numbers(w, 1, 2, v) || (w.size() == 4 && !Flags(w[3], &p.flags))) {
    return Error(nested ? "nest takes FRAME X Y [FLAGS]" : "piece takes MODULE X Y [FLAGS]");
  }
  p.name = std::string(w[0]);
  p.x = v[0];
  p.y = v[1];
  m_out->frames.back().pieces.push_back(p);
}

// glyph "C" X Y W H ADVANCE [DX DY]: the character is one quoted unit.
void SpriteSourceParser::GlyphRecord() {
  if (!m_out->isFont) return Error("glyph comes after the font record");
  std::u16string text;
  std::string problem;
  // One UTF-16 unit is required, so a character that needs a surrogate pair is refused.
  if (!ParseQuotedText(&m_rest, &text, &problem) || text.size() != 1) return Error("glyph takes \"C\" X Y W H ADVANCE [DX DY]");
  const std::vector<std::string_view> w = Words();
  // Zeroed, so the offset stays 0 when only five numbers are given; hasOffset tells that case from
  // a written "0 0".
  int32_t v[7] = {};
  if ((w.size() != 5 && w.size() != 7) || !Numbers(w, 0, w.size(), v)) {
    return Error("glyph takes \"C\" X Y W H ADVANCE [DX DY]");
  }
  SpriteGlyphSource g;
  g.unit = text[0];
  g.x = v[0], g.y = v[1], g.w = v[2], g.h = v[3], g.advance = v[4];
  g.hasOffset = w.size() == 7;
  g.dx = v[5], g.dy = v[6];
  g.where = m_where;
  // One glyph per character, because the character map is keyed by the unit.
  for (const SpriteGlyphSource& other : m_out->glyphs) {
    if (other.unit == g.unit) return Error("the character has a glyph already");
  }
  m_out->glyphs.push_back(g);
}

}  // namespace

bool ParseSpriteSource(std::string_view text, const std::string& fileName, SpriteSource* out,
                       Diagnostics* diagnostics) {
  *out = SpriteSource{};
  SpriteSourceParser parser(fileName, out, diagnostics);
  const bool ok = parser.Parse(text);
  // Can be decided only after the last line, since the sheet record may follow the modules.
  if (ok && out->sheet.empty() && !out->modules.empty()) {
    for (const SpriteModuleSource& m : out->modules) {
      if (m.kind == kSourceImage) {
        diagnostics->Error(m.where, "image modules need a sheet record");
        return false;
      }
    }
  }
  if (ok && out->isFont && out->sheet.empty()) {
    diagnostics->Error(out->fontWhere, "a font needs a sheet record");
    return false;
  }
  return ok;
}

// Bad lines are reported and skipped, so one run shows the faults of the whole file. Names must be
// unique, but two names may share a colour value.
bool ParseMasterPalette(std::string_view text, const std::string& fileName, std::vector<MasterColour>* out,
                        Diagnostics* diagnostics) {
  out->clear();
  bool ok = true;
  int32_t line = 0;
  std::set<std::string> names;
  for (std::string_view raw : SplitLines(text)) {
    ++line;
    if (IsBlankOrComment(raw)) continue;
    std::string_view rest = raw;
    const std::string_view record = NextWord(&rest);
    const std::string_view name = NextWord(&rest);
    const std::string_view value = NextWord(&rest);
    int32_t rgb = 0;
    // The mask refuses a value with alpha bits, such as 0xFF102030; the writer adds full alpha
    // itself. A fourth word also fails the line.
    if (record != "colour" || !IsName(name) || !Number(value, &rgb) || (rgb & 0xFF000000) ||
        !NextWord(&rest).empty()) {
      diagnostics->Error(Where(fileName, line), "a master colour is: colour NAME 0xRRGGBB");
      ok = false;
    } else if (!names.insert(std::string(name)).second) {
      diagnostics->Error(Where(fileName, line), "colour %s is named twice", std::string(name).c_str());
      ok = false;
    } else {
      out->push_back({std::string(name), static_cast<uint32_t>(rgb)});
    }
  }
  return ok;
}
