// The promotion pack, the resource the promotion screen opens by the name of
// string constant 3, written from a description (content/README.md):
//
//   setup   "TEXT"                 a setup string, in order
//   item    "NAME"                 an item name, page by page
//   key     LIST "NAME"            a key of list 0, 1 or 2
//   page8   FLAG                   0 or 1
//   layout  "NAME" RECORD          the layout name; RECORD 4, or 6 when the
//                                  name is the alternative layout's
//   font    FILE                   the font picture (indexed)
//   glyph   CODE X Y W H           a glyph of the font picture
//   text    SETUP NUMBER "TEXT"    module text NUMBER of setup SETUP
//   image   ENTRY FILE             appended to entry ENTRY (3..11)
//   include FILE                   the records of FILE (generated glyphs)
//
// The module finds a key's link by searching its property for KEY followed by
// "=", so a key that ends another key read from the same property ("a" and
// "ba") finds the other's entry: such keys are refused.
//
// The checker reads a finished pack as the module does and refuses what the
// module would read as missing or damaged.

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/format.h"
#include "tools/archive_builder/source_words.h"

namespace {

// Entries 0 to 11: catalogue, texts and font, then the picture entries. Entry 11 is present only
// when the page8 flag is set.
constexpr int32_t kEntryCount = 12;
constexpr int32_t kFirstImageEntry = 3;
constexpr int32_t kInterfaceImages = 14;
constexpr int32_t kListCount = 3;
constexpr int32_t kPageCount = 9;
// Position in the archive's string constants of the layout name that selects 6-byte glyph records.
constexpr int32_t kAltLayoutConstant = 21;
constexpr int32_t kPackNameConstant = 3;
// The keys the module itself looks up in the link template.
constexpr int32_t kTemplateKeyConstants[] = {12, 26};

using Bytes = std::vector<uint8_t>;

// Writes the low 16 bits, low byte first; the rest of v is dropped, so callers must keep counts
// and lengths within 65535.
void PutU16(Bytes* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, then low byte first within it: 0x00012345 becomes 45 23 01 00.
void PutS32(Bytes* out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
// The 16-bit length prefix limits what a block can describe to 65535 bytes.
void PutBlock(Bytes* out, const Bytes& bytes) {
  PutU16(out, static_cast<uint32_t>(bytes.size()));
  out->insert(out->end(), bytes.begin(), bytes.end());
}
// Encodes one 16-bit unit at a time, in one to three bytes: U+00E9 becomes C3 A9 and U+20AC
// becomes E2 82 AC.
std::string Utf8(const std::u16string& units) {
  std::string out;
  for (char16_t u : units) {
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

struct Glyph {
  int32_t code, x, y, w, h;
};

// A catalogue name and the source line that gave it.
struct Named {
  std::u16string text;
  std::string where;
};

// Everything a description says, gathered before anything is encoded. Order in the vectors is
// order in the pack, and repeated setup, item, key, glyph and image records accumulate, while a
// repeated page8, layout or font replaces the earlier one.
struct PromoSource {
  std::vector<std::u16string> setups;
  std::vector<Named> items;
  std::vector<Named> keys[kListCount];
  int32_t page8 = 0;
  std::u16string layout;
  // Bytes of a glyph record without its two-byte code. With 4, x, y, w and h take one byte each,
  // so positions reach 255; with 6, x and y take two bytes each.
  int32_t recordBytes = 4;
  Bytes font;
  std::vector<Glyph> glyphs;
  // Ordered maps, because TextsEntry takes the highest number as the end of the list. Numbers may
  // leave gaps.
  std::map<int32_t, std::map<int32_t, std::u16string>> texts;  // setup -> number -> text
  // Indexed directly by entry number, so the slots below kFirstImageEntry stay empty.
  std::vector<Bytes> images[kEntryCount];
};

// ------------------------------------------------------------ reading

class SourceReader {
 public:
  // The context is kept by reference and has to outlive the reader.
  SourceReader(const FormatWriteContext& context, const std::filesystem::path& file)
      : m_context(context), m_file(file) {}

  bool Read(PromoSource* out) { return ReadFile(m_file, out, true); }

 private:
  // Reads one file and goes on after a faulty record, so that one run reports as many faults as
  // possible. The result is the reader's overall state, not that of this file alone. Includes go
  // one level deep, which also rules out a file including itself endlessly.
  bool ReadFile(const std::filesystem::path& file, PromoSource* out, bool top) {
    Bytes bytes;
    std::string problem;
    if (!ReadFileBytes(file, &bytes, &problem)) {
      // An unreadable top file is reported at the manifest entry. For an included one, m_where
      // still holds the line of the include record.
      m_context.diagnostics->Error(top ? m_context.entry->where : m_where, "%s %s", file.string().c_str(),
                                   problem.c_str());
      return false;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    int32_t line = 0;
    for (std::string_view l : SplitLines(text)) {
      ++line;
      if (IsBlankOrComment(l)) continue;
      // Set again for each line, which also restores the position after an included file has moved
      // it.
      m_where = Where(file.string(), line);
      std::string_view rest = l;
      std::string_view word = NextWord(&rest);
      if (word == "include") {
        std::filesystem::path included;
        if (!top) {
          m_ok = Fail("an included file includes no other");
        } else if (Inside(&rest, &included) && Ended(rest)) {
          // The call stands before "&& m_ok" so the included file is read, and its faults
          // reported, even after an earlier failure. Its path is resolved from the content folder,
          // not from the including file's folder.
          m_ok = ReadFile(m_context.contentDir / included, out, false) && m_ok;
        } else {
          m_ok = false;
        }
        continue;
      }
      if (!Record(word, rest, out)) m_ok = false;
    }
    return m_ok;
  }

  // Takes the next word as a path and advances rest past it. A missing word gives an empty path,
  // which is refused like an absolute one or one with a ".." component.
  bool Inside(std::string_view* rest, std::filesystem::path* relative) {
    *relative = std::filesystem::path{std::string(NextWord(rest))};
    bool climbs = std::any_of(relative->begin(), relative->end(), [](const auto& p) { return p == ".."; });
    if (relative->empty() || relative->is_absolute() || climbs) return Fail("a file inside content/");
    return true;
  }
  bool Fail(const char* what) {
    m_context.diagnostics->Error(m_where, "%s", what);
    return false;
  }
  // Reports nothing itself, unlike the helpers around it: the caller adds the message that fits
  // the record.
  bool Number(std::string_view* rest, int32_t* value, int32_t low, int32_t high) {
    std::string_view w = NextWord(rest);
    return ParseSourceNumber(w, value) && *value >= low && *value <= high;
  }
  bool Quoted(std::string_view* rest, std::u16string* text) {
    std::string problem;
    if (!ParseQuotedText(rest, text, &problem)) return Fail(("a quoted text: " + problem).c_str());
    return true;
  }
  // Holds catalogue names to units up to 0xFF, because CatalogueEntry narrows each unit to a
  // single byte.
  bool Latin1(std::string_view* rest, std::u16string* text) {
    if (!Quoted(rest, text)) return false;
    for (char16_t u : *text) {
      if (u > 0xFF) return Fail("catalogue names are one byte a character (ISO-8859-1)");
    }
    return true;
  }
  // Loads the file's bytes without looking at them; whether they are a usable PNG is judged when
  // the finished pack is checked.
  bool Picture(std::string_view* rest, Bytes* png) {
    std::filesystem::path relative;
    if (!Inside(rest, &relative)) return false;
    std::string problem;
    if (!ReadFileBytes(m_context.contentDir / relative, png, &problem)) {
      return Fail((relative.string() + " " + problem).c_str());
    }
    return true;
  }
  bool Ended(std::string_view rest) { return TrimBlanks(rest).empty() || Fail("unexpected words at the end"); }

  // Parses the fields after the record word. A field may already be stored when a later check
  // fails, which does no harm because a single failure makes Read return false and Write then
  // drops the whole source.
  bool Record(std::string_view word, std::string_view rest, PromoSource* out) {
    std::u16string text;
    int32_t a = 0;
    int32_t b = 0;
    if (word == "setup") {
      if (!Latin1(&rest, &text)) return false;
      out->setups.push_back(text);
    } else if (word == "item") {
      if (!Latin1(&rest, &text)) return false;
      out->items.push_back({text, m_where});
    } else if (word == "key") {
      // The upper bound matters beyond the message, since the number then indexes the array of key
      // lists.
      if (!Number(&rest, &a, 0, kListCount - 1)) return Fail("key takes LIST (0..2) \"NAME\"");
      if (!Latin1(&rest, &text)) return false;
      out->keys[a].push_back({text, m_where});
    } else if (word == "page8") {
      if (!Number(&rest, &out->page8, 0, 1)) return Fail("page8 takes 0 or 1");
    } else if (word == "layout") {
      if (!Latin1(&rest, &out->layout)) return false;
      // The range admits 4, 5 and 6, so 5 has to be excluded separately.
      if (!Number(&rest, &out->recordBytes, 4, 6) || out->recordBytes == 5) return Fail("glyph records are 4 or 6 bytes");
    } else if (word == "font") {
      if (!Picture(&rest, &out->font)) return false;
    } else if (word == "glyph") {
      Glyph g{};
      // Looks ahead without consuming: a leading quote means the glyph is given as a character,
      // otherwise as a number. "A" in quotes and 65 give the same code.
      std::string_view peek = TrimBlanks(rest);
      if (!peek.empty() && peek.front() == '"') {
        if (!Quoted(&rest, &text) || text.size() != 1) return Fail("a glyph's character is one quoted character");
        g.code = text[0];
      } else if (!Number(&rest, &g.code, 0, 0xFFFF)) {
        return Fail("glyph takes CODE X Y W H");
      }
      if (!Number(&rest, &g.x, 0, 0xFFFF) || !Number(&rest, &g.y, 0, 0xFFFF) || !Number(&rest, &g.w, 1, 255) ||
          !Number(&rest, &g.h, 1, 255)) {
        return Fail("glyph takes CODE X Y W H");
      }
      out->glyphs.push_back(g);
    } else if (word == "text") {
      if (!Number(&rest, &a, 0, 255) || !Number(&rest, &b, 0, 4095)) return Fail("text takes SETUP NUMBER \"TEXT\"");
      if (!Quoted(&rest, &text)) return false;
      if (out->texts[a].count(b)) return Fail("a text given twice");
      out->texts[a][b] = text;
    } else if (word == "image") {
      if (!Number(&rest, &a, kFirstImageEntry, kEntryCount - 1)) return Fail("image takes ENTRY (3..11) FILE");
      Bytes png;
      if (!Picture(&rest, &png)) return false;
      out->images[a].push_back(png);
    } else {
      return Fail(("unknown record \"" + std::string(word) + "\"").c_str());
    }
    // Common to all known records: leftover words are an error, so a surplus field is not silently
    // ignored.
    return Ended(rest);
  }

  const FormatWriteContext& m_context;
  std::filesystem::path m_file;
  std::string m_where;
  // Once false it stays false, so a reader serves for one Read.
  bool m_ok = true;
};

// ------------------------------------------------------------ key rules

// The keys that are looked up in one property. Items read the item links;
// each of lists 0 and 1 reads its own property with all keys but its last,
// and the last keys share the link template. List 2 has no links.
std::vector<std::vector<const Named*>> KeyGroups(const PromoSource& s) {
  // Group 0 is for the items and exists even when there are none. With keys a, b, c in list 0, a
  // and b form a group of their own while c joins the last keys. The pointers refer into s, which
  // must not change while the groups are in use.
  std::vector<std::vector<const Named*>> groups(1);
  for (const Named& item : s.items) groups[0].push_back(&item);
  std::vector<const Named*> lastKeys;
  for (int32_t list = 0; list < 2; ++list) {
    const std::vector<Named>& keys = s.keys[list];
    if (keys.empty()) continue;
    groups.emplace_back();
    for (size_t i = 0; i + 1 < keys.size(); ++i) groups.back().push_back(&keys[i]);
    lastKeys.push_back(&keys.back());
  }
  groups.push_back(lastKeys);
  return groups;
}

// Equal texts count as ending one another, and an empty end matches every text.
bool EndsWith(const std::u16string& text, const std::u16string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Refuses, at the later key's line, a key that ends another of its group:
// the shorter key's search can stop inside the longer key's entry. An equal
// key never finds an entry of its own either.
bool CheckKeys(const PromoSource& s, Diagnostics* diagnostics) {
  bool ok = true;
  for (const auto& group : KeyGroups(s)) {
    for (size_t i = 0; i < group.size(); ++i) {
      // With j below i each pair is compared once, and i is the later key within the group. For
      // "a" followed by "ba", the later key ends in the earlier one and is reported at its own
      // line.
      for (size_t j = 0; j < i; ++j) {
        const Named& earlier = *group[j];
        const Named& later = *group[i];
        std::string name = EscapeUnits(later.text);
        std::string other = EscapeUnits(earlier.text);
        const char* where = earlier.where.c_str();
        // Equality has to be tested first, because EndsWith is also true for equal keys and would
        // give the less exact message.
        if (later.text == earlier.text) {
          diagnostics->Error(later.where, "key \"%s\" is given twice (also %s)", name.c_str(), where);
        } else if (EndsWith(earlier.text, later.text)) {
          diagnostics->Error(later.where, "key \"%s\" ends key \"%s\" of %s: its link could be read from that key's",
                             name.c_str(), other.c_str(), where);
        } else if (EndsWith(later.text, earlier.text)) {
          diagnostics->Error(later.where,
                             "key \"%s\" ends in key \"%s\" of %s: that key's link could be read from this one's",
                             name.c_str(), other.c_str(), where);
        } else {
          continue;
        }
        ok = false;
      }
    }
  }
  return ok;
}

// ------------------------------------------------------------ writing

Bytes CatalogueEntry(const PromoSource& s) {
  // The field order here must stay in step with ReadCatalogue: a zero word, setups, items, three
  // key lists, the flag and the layout name.
  Bytes out;
  auto strings = [&](const std::vector<std::u16string>& list) {
    PutU16(&out, static_cast<uint32_t>(list.size()));
    // Each 16-bit unit is narrowed to one byte, which loses nothing because the reader accepted
    // these names only through Latin1.
    for (const std::u16string& t : list) PutBlock(&out, Bytes(t.begin(), t.end()));
  };
  auto names = [&](const std::vector<Named>& list) {
    std::vector<std::u16string> texts;
    for (const Named& n : list) texts.push_back(n.text);
    strings(texts);
  };
  PutU16(&out, 0);
  strings(s.setups);
  names(s.items);
  for (const auto& keys : s.keys) names(keys);
  PutU16(&out, static_cast<uint32_t>(s.page8));
  PutBlock(&out, Bytes(s.layout.begin(), s.layout.end()));
  return out;
}

Bytes TextsEntry(const PromoSource& s) {
  Bytes out;
  for (size_t setup = 0; setup < s.setups.size(); ++setup) {
    auto it = s.texts.find(static_cast<int32_t>(setup));
    // The count is the highest number plus one, so texts 0 and 2 give three texts, the middle one
    // empty. A setup without texts still gets a block, because blocks are matched to setups by
    // position.
    int32_t count = it == s.texts.end() || it->second.empty() ? 0 : it->second.rbegin()->first + 1;
    std::string data;
    std::vector<uint32_t> ends;
    for (int32_t n = 0; n < count; ++n) {
      auto t = it->second.find(n);
      if (t != it->second.end()) data += Utf8(t->second);
      // Records where text n ends in UTF-8 bytes, not in characters. A missing text repeats the
      // previous end and so comes out empty.
      ends.push_back(static_cast<uint32_t>(data.size()));
    }
    Bytes block;
    PutU16(&block, static_cast<uint32_t>(data.size()));
    block.insert(block.end(), data.begin(), data.end());
    PutU16(&block, 0);
    PutU16(&block, static_cast<uint32_t>(count));
    // The last end is left out because the data length already gives it. Text 0 "ab" and text 2
    // "c" make the data "abc" with ends 2, 2, 3; the block stores length 3, the data, a zero word,
    // count 3, then 2 and 2.
    for (int32_t n = 0; n + 1 < count; ++n) PutU16(&block, ends[n]);
    PutBlock(&out, block);
  }
  return out;
}

Bytes FontEntry(const PromoSource& s) {
  Bytes out;
  PutBlock(&out, s.font);
  int32_t maxCode = 0;
  for (const Glyph& g : s.glyphs) maxCode = std::max(maxCode, g.code);
  // The size of the record table in bytes, not the number of glyphs: 10 glyphs with 4-byte records
  // take 10 * (4 + 2) = 60.
  PutU16(&out, static_cast<uint32_t>(s.glyphs.size() * (s.recordBytes + 2)));
  PutU16(&out, static_cast<uint32_t>(maxCode));
  for (const Glyph& g : s.glyphs) {
    PutU16(&out, static_cast<uint32_t>(g.code));
    if (s.recordBytes == 6) {
      PutU16(&out, static_cast<uint32_t>(g.x));
      PutU16(&out, static_cast<uint32_t>(g.y));
    } else {
      out.push_back(static_cast<uint8_t>(g.x));
      out.push_back(static_cast<uint8_t>(g.y));
    }
    out.push_back(static_cast<uint8_t>(g.w));
    out.push_back(static_cast<uint8_t>(g.h));
  }
  return out;
}

// Reads the whole description, checks the keys, then encodes the entries and puts the offset table
// in front. The key rules need complete lists, so they cannot run while records are still coming
// in. The output vector is left alone until the source has passed both steps.
bool Write(const FormatWriteContext& context, std::vector<uint8_t>* data) {
  std::filesystem::path source;
  if (!ContentSourcePath(context, 0, &source)) return false;
  PromoSource s;
  if (!SourceReader(context, source).Read(&s)) return false;
  if (!CheckKeys(s, context.diagnostics)) return false;
  // Eleven entries without the page8 flag, twelve with it.
  std::vector<Bytes> entries(kEntryCount - (s.page8 ? 0 : 1));
  entries[0] = CatalogueEntry(s);
  entries[1] = TextsEntry(s);
  entries[2] = FontEntry(s);
  for (size_t e = kFirstImageEntry; e < entries.size(); ++e) {
    // A picture entry is just its length-prefixed files one after another, with no count; a reader
    // has to know how many to expect.
    for (const Bytes& png : s.images[e]) PutBlock(&entries[e], png);
  }
  data->clear();
  // One offset more than there are entries, so that the last one marks the end of the data.
  // Offsets count from the end of the table: with 11 entries there are 12 offsets, the table takes
  // 2 + 48 = 50 bytes, and offset 0 means byte 50 of the pack.
  PutU16(data, static_cast<uint32_t>(entries.size() + 1));
  uint32_t offset = 0;
  for (const Bytes& e : entries) {
    PutS32(data, offset);
    offset += static_cast<uint32_t>(e.size());
  }
  PutS32(data, offset);
  for (const Bytes& e : entries) data->insert(data->end(), e.begin(), e.end());
  return true;
}

// ----------------------------------------------------------- checking

// A cursor over one entry; every read past its end marks it failed.
struct Cursor {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  // Stays set once a read has failed, so a caller may do several reads and test it once at the
  // end. A failing read returns zero or an empty block.
  bool failed = false;

  uint32_t U16() {
    // Testing at against size first keeps the unsigned subtraction from wrapping around.
    if (at > size || size - at < 2) return failed = true, 0;
    uint32_t v = data[at] | (data[at + 1] << 8);
    at += 2;
    return v;
  }
  uint32_t U8() {
    if (at >= size) return failed = true, 0;
    return data[at++];
  }
  // An empty result may be a real block of length zero or a failure; only the failed flag tells
  // them apart.
  Bytes Block() {
    uint32_t n = U16();
    if (failed || n > size - at) return failed = true, Bytes();
    Bytes b(data + at, data + at + n);
    at += n;
    return b;
  }
  std::vector<Bytes> Strings() {
    uint32_t n = U16();
    std::vector<Bytes> out;
    // Stops at the first failure, so a damaged count does not lead to thousands of empty strings.
    for (uint32_t i = 0; i < n && !failed; ++i) out.push_back(Block());
    return out;
  }
};

struct PngHeader {
  uint32_t width = 0, height = 0;
  int32_t colourType = -1;
  uint32_t paletteEntries = 0;
};

// The first byte is widened to unsigned before the shift, since moving it into the top bit of a
// signed int would not be well defined. Bytes 00 00 01 00 give 256.
uint32_t Big32(const uint8_t* p) { return (uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// The header and palette size of a PNG; false when the bytes are none.
bool ReadPngHeader(const Bytes& png, PngHeader* h) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 33 bytes are the 8-byte signature plus a complete IHDR chunk: 4 length, 4 type, 13 data and 4
  // checksum. That makes the fixed positions read below valid.
  if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0 || std::memcmp(&png[12], "IHDR", 4) != 0) {
    return false;
  }
  h->width = Big32(&png[16]);
  h->height = Big32(&png[20]);
  // Byte 24 is the bit depth; only 8 bits per sample is accepted.
  if (png[24] != 8) return false;
  h->colourType = png[25];
  // Walks the chunks from the end of the signature. The 12 bytes are a chunk's length, type and
  // checksum around its data. Since length is tested against what remains, at never passes the end
  // and the subtraction cannot wrap.
  for (size_t at = 8; png.size() - at >= 12;) {
    uint32_t length = Big32(&png[at]);
    if (length > png.size() - at - 12) return false;
    // A palette entry is three bytes, so a PLTE chunk of 6 bytes holds two colours.
    if (std::memcmp(&png[at + 4], "PLTE", 4) == 0) h->paletteEntries = length / 3;
    // In a PNG the palette comes before the image data, so there is nothing more to find.
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) break;
    at += 12 + length;
  }
  // Colour types 2, 3 and 6 are RGB, indexed and RGBA.
  return h->colourType == 2 || h->colourType == 3 || h->colourType == 6;
}

class PackChecker {
 public:
  explicit PackChecker(FormatCheckContext* context) : m_context(context) {}

  // The order matters: the offsets locate the entries, the catalogue supplies the counts and
  // record width that the later checks use, and CheckFont collects the glyphs that CheckTexts
  // looks up. The first two steps end the check when they fail; the others report and let the next
  // one run.
  void Check(const uint8_t* data, size_t length) {
    if (!ReadOffsets(data, length)) return;
    Cursor catalogue = EntryCursor(0);
    if (!ReadCatalogue(&catalogue)) return;
    CheckFont();
    CheckTexts();
    CheckImages();
    CheckReach();
  }

 private:
  template <class... A>
  void Error(const char* format, A... args) {
    m_context->diagnostics->Error(m_context->where, format, args...);
  }
  template <class... A>
  void Warning(const char* format, A... args) {
    m_context->diagnostics->Warning(m_context->where, format, args...);
  }

  bool ReadOffsets(const uint8_t* data, size_t length) {
    // Error returns nothing, so the comma expression reports and yields false in one statement.
    if (length < 2) return Error("the pack has no offset table"), false;
    uint32_t n = data[0] | (data[1] << 8);
    size_t start = 2 + 4 * size_t{n};
    if (n == 0 || start > length) return Error("the offset table runs past the pack"), false;
    int64_t previous = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* p = data + 2 + 4 * i;
      // The top byte is shifted as unsigned, then the whole is read as signed. A negative offset
      // fails the comparison below, because previous is never negative.
      int32_t off = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24));
      // Equal offsets are allowed and describe an empty entry.
      if (off < previous || start + static_cast<size_t>(off) > length) {
        return Error("offset %u (%d) is out of order or past the pack", i, off), false;
      }
      previous = off;
      m_entries.push_back(start + static_cast<size_t>(off));
    }
    m_data = data;
    return true;
  }
  Cursor EntryCursor(size_t entry) {
    // An entry the pack does not have becomes a cursor of size zero, whose first read fails and is
    // reported like a truncated entry. Twelve offsets describe entries 0 to 10, so asking for
    // entry 11 ends up here.
    if (entry + 1 >= m_entries.size()) return Cursor{m_data, 0};
    return Cursor{m_data + m_entries[entry], m_entries[entry + 1] - m_entries[entry]};
  }

  // Reads the fields in the order CatalogueEntry writes them and keeps the counts for the later
  // checks. Only a truncated catalogue returns false; implausible values are reported and checking
  // goes on.
  bool ReadCatalogue(Cursor* c) {
    c->U16();
    m_setups = c->Strings().size();
    m_items = c->Strings().size();
    std::vector<std::u16string> lastKeys;
    for (int32_t list = 0; list < kListCount; ++list) {
      std::vector<Bytes> keys = c->Strings();
      m_keys[list] = keys.size();
      // Lists 0 and 1 alone contribute a last key. Widening each byte to a 16-bit unit is the
      // exact reverse of the narrowing done when writing.
      if (list < 2 && !keys.empty()) lastKeys.emplace_back(keys.back().begin(), keys.back().end());
    }
    m_page8 = c->U16();
    Bytes layout = c->Block();
    if (c->failed || c->size == 0) return Error("the catalogue (entry 0) is cut short"), false;
    if (m_setups == 0) Error("the catalogue names no setup: the promotion would stay off");
    if (m_items > kPageCount) Error("%zu items: there are %d pages", m_items, kPageCount);
    if (m_page8 > 1) Error("the page-8 flag is %u", m_page8);
    const auto* constants = m_context->constants;
    // Without a long enough constants list, the layout counts as the ordinary one and glyph
    // records as 4 bytes.
    if (constants && constants->size() > kAltLayoutConstant) {
      m_alternative = std::u16string(layout.begin(), layout.end()) == (*constants)[kAltLayoutConstant];
    }
    if (constants && constants->size() > kPackNameConstant && (*constants)[kPackNameConstant] != u"promo") {
      Error("string constant %d names the promotion pack otherwise than this entry", kPackNameConstant);
    }
    CheckTemplateKeys(lastKeys);
    return true;
  }

  // The lists' last keys share the link template with the module's own keys.
  void CheckTemplateKeys(const std::vector<std::u16string>& lastKeys) {
    const auto* constants = m_context->constants;
    for (int32_t index : kTemplateKeyConstants) {
      // The indices are in ascending order, so when one is out of reach the following ones are
      // too.
      if (!constants || constants->size() <= static_cast<size_t>(index)) return;
      const std::u16string& own = (*constants)[index];
      for (const std::u16string& key : lastKeys) {
        // Tests both directions, since either key can be the tail of the other; equal keys match
        // as well.
        if (EndsWith(key, own) || EndsWith(own, key)) {
          Error("the last key \"%s\" of a list and string constant %d (\"%s\") end one another in the link template",
                EscapeUnits(key).c_str(), index, EscapeUnits(own).c_str());
        }
      }
    }
  }

  void CheckFont() {
    Cursor c = EntryCursor(2);
    Bytes png = c.Block();
    PngHeader h;
    if (c.failed || !ReadPngHeader(png, &h)) return Error("the font (entry 2) has no picture");
    if (h.colourType != 3 || h.paletteEntries < 2) Error("the font picture needs a palette of two colours or more");
    uint32_t bytes = c.U16();
    uint32_t maxCode = c.U16();
    // The font entry does not store its record width; it follows from the layout name that
    // ReadCatalogue compared.
    int32_t r = m_alternative ? 6 : 4;
    if (bytes % (r + 2) != 0) Error("the font's records are not %d bytes each", r + 2);
    // The step is the record plus its two-byte code. The division leaves out an incomplete last
    // record, which has been reported just above.
    for (uint32_t k = 0; k < bytes / (r + 2) && !c.failed; ++k) {
      uint32_t code = c.U16();
      uint32_t x = r == 6 ? c.U16() : c.U8();
      uint32_t y = r == 6 ? c.U16() : c.U8();
      uint32_t w = c.U8();
      uint32_t hgt = c.U8();
      if (code > maxCode) Error("glyph %u is above the highest code %u", code, maxCode);
      if (x + w > h.width || y + hgt > h.height) Error("glyph %u lies outside the font picture", code);
      // A glyph without area is not counted as present, so a text that uses it is reported as
      // lacking a glyph.
      if (w > 0 && hgt > 0) m_glyphs.insert(code);
    }
    if (c.failed) Error("the font (entry 2) is cut short");
    if (!m_glyphs.count(' ')) Error("the font has no space: it gives the line height");
  }

  // One setup's texts; the bytes of text i, false when the block is damaged.
  bool TextsOf(Cursor* c, std::vector<Bytes>* texts) {
    // Skips the block's own size word, which CheckTexts has already tested.
    c->U16();
    uint32_t length = c->U16();
    if (c->failed || length > c->size - c->at) return false;
    const uint8_t* data = c->data + c->at;
    c->at += length;
    c->U16();
    uint32_t count = c->U16();
    uint32_t previous = 0;
    for (uint32_t i = 0; i < count && !c->failed; ++i) {
      // The last text takes the data length as its end because no end is stored for it. Stored
      // ends 2 and 2 with length 3 give texts of 2, 0 and 1 bytes.
      uint32_t end = i + 1 < count ? c->U16() : length;
      // Ends that run backwards or past the data would make the byte range below invalid.
      if (end < previous || end > length) return false;
      texts->emplace_back(data + previous, data + end);
      previous = end;
    }
    return !c->failed;
  }

  void CheckTexts() {
    Cursor c = EntryCursor(1);
    size_t base = (m_items >= 2 ? m_items - 1 : 0) + 4;
    // With 3 items, 2 keys in list 0 and 1 in list 1, base is 2 + 4 = 6 and the pages need 6 + 14
    // + 2 + 1 = 23 texts.
    size_t needed = base + 14 + m_keys[0] + m_keys[1];
    for (size_t setup = 0; setup < m_setups; ++setup) {
      size_t blockStart = c.at + 2;
      uint32_t size = c.U16();
      if (c.failed || size > c.size - c.at) return Error("the texts of setup %zu are cut short", setup);
      // The sub-cursor starts at the block's size word, hence the two bytes taken back and added
      // to the size. Confining it to the block keeps one setup's damage from reading into the
      // next.
      Cursor block{c.data + blockStart - 2, size + 2};
      std::vector<Bytes> texts;
      if (!TextsOf(&block, &texts)) return Error("the texts of setup %zu do not hold together", setup);
      // Advances by the declared size, regardless of how much TextsOf consumed, so the next setup
      // starts at its own block.
      c.at += size;
      if (texts.size() < needed) Error("setup %zu has %zu texts, the pages name %zu", setup, texts.size(), needed);
      for (size_t i = 0; i < texts.size(); ++i) CheckText(setup, i, texts[i]);
    }
  }

  // Reports only the first fault of a text, so one missing glyph does not flood the output.
  void CheckText(size_t setup, size_t number, const Bytes& text) {
    std::u16string units;
    size_t bad = 0;
    std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size());
    if (!DecodeUtf8(bytes, &units, &bad)) return Error("text %zu of setup %zu is not UTF-8", number, setup);
    for (size_t i = 0; i < units.size(); ++i) {
      char16_t u = units[i];
      // Surrogates appear when a character lies above U+FFFF, and glyph codes are 16 bits wide.
      if (u >= 0xD800 && u <= 0xDFFF) return Error("text %zu of setup %zu goes beyond 16 bits", number, setup);
      // These need no glyph: line feed, the units 0 and 1, and the two-character sequence of a
      // backslash and N. For that sequence the index moves one extra step over the N; a backslash
      // followed by something else is looked up in the font like other characters.
      if (u == u'\n' || u == 0 || u == 1 || (u == u'\\' && i + 1 < units.size() && units[i + 1] == u'N')) {
        i += u == u'\\' ? 1 : 0;
        continue;
      }
      if (!m_glyphs.count(u)) {
        return Error("text %zu of setup %zu uses \"%s\", which the font lacks", number, setup,
                     EscapeUnits(std::u16string(1, u)).c_str());
      }
    }
  }

  void CheckImages() {
    struct Expect {
      int32_t entry;
      size_t count;
    };
    // Pictures expected per entry. Entry 7 holds one plus one per setup, so 2 setups need 3.
    // Entries 8 and 9 hold one for each key but the last of lists 0 and 1, and the test for zero
    // keeps the unsigned subtraction from wrapping on an empty list.
    std::vector<Expect> expected = {{3, kInterfaceImages}, {4, 1}, {5, 1}, {6, 1}, {7, 1 + m_setups},
                                    {8, m_keys[0] ? m_keys[0] - 1 : 0}, {9, m_keys[1] ? m_keys[1] - 1 : 0},
                                    {10, 1}};
    if (m_page8) expected.push_back({11, 1});
    for (const Expect& e : expected) {
      Cursor c = EntryCursor(static_cast<size_t>(e.entry));
      for (size_t k = 0; k < e.count; ++k) {
        Bytes png = c.Block();
        PngHeader h;
        // At this point k is the number of pictures read whole. A short entry ends the picture
        // check, whereas a picture of the wrong kind is reported and the walk goes on.
        if (c.failed) return Error("entry %d holds %zu pictures, the module reads %zu", e.entry, k, e.count);
        if (!ReadPngHeader(png, &h)) Error("picture %zu of entry %d is no 8-bit RGB, RGBA or indexed PNG", k, e.entry);
      }
    }
  }

  // The loader's last step is I + 7 + flag: small catalogues never reach the
  // late pictures.
  void CheckReach() {
    // Without the flag, 3 items give 3 + 7 = 10 and reach page 6's picture, while 2 items give 9
    // and are warned about. With the flag, 3 items give 11 and reach both late pictures. These are
    // warnings, so the pack itself is not refused for them.
    size_t last = m_items + 7 + m_page8;
    if (last < 10) Warning("with %zu items the loader never reads page 6's picture", m_items);
    if (m_page8 && last < 11) Warning("with %zu items the loader never reads page 8's picture", m_items);
  }

  FormatCheckContext* m_context;
  const uint8_t* m_data = nullptr;
  // Absolute start positions in the pack, plus a final one for the end of the last entry.
  std::vector<size_t> m_entries;
  size_t m_setups = 0, m_items = 0, m_keys[kListCount] = {};
  uint32_t m_page8 = 0;
  bool m_alternative = false;
  // Codes that have a visible area in the font, filled by CheckFont and read by CheckText.
  std::set<uint32_t> m_glyphs;
};

// Each call uses a new checker, so no counts or glyphs carry over from another pack.
void Check(const uint8_t* data, size_t length, FormatCheckContext* context) { PackChecker(context).Check(data, length); }

}  // namespace

// A const object at namespace scope is local to its file by default; extern gives it the external
// linkage that the format table needs to refer to it. The false means an archive may do without
// this entry.
extern const ArchiveFormat kPromoPackFormat = {"promo", "promo", false, Write, Check};
