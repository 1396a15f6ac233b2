// The staged loader: one step per frame brings the texts, the bitmap font
// and the pictures of a visit into memory.

#include "classlib/java_lang/system.h"
#include "classlib/java_lang/thread.h"
#include "classlib/support/string_constant_lookup.h"
#include "promo/vexo.h"
#include "promo/vexo_config.h"
#include "promo/vexo_support.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"

namespace {

using Image = javax_microedition_lcdui_Image;
using vexo::NewText;
using vexo::Units;

// Glyph record fields in fontGlyphs.
constexpr int32_t kGlyphFields = 4;
// The last character code the page-3 text keeps (and one beyond it).
constexpr char16_t kLastTextCode = 122;
constexpr char16_t kExtraTextCode = 130;
constexpr int32_t kPage3Lines = 2;

// Reads one byte at the shared cursor as 0 to 255. At the end of the entry it raises readFailed
// and returns 0 without moving, so a caller can read several fields and test the flag once. The
// data must not be null.
int32_t ReadU8(Vexo_Statics* s, ByteArray* data) {
  if (s->cursor < 0 || s->cursor >= data->Length()) {
    s->readFailed = 1;
    return 0;
  }
  return data->Get(s->cursor++) & 0xFF;
}

// An entry of the pack with the cursor at its start.
ByteArray* OpenEntry(Vexo_Statics* s, int32_t entry) {
  // The readers share this cursor and do not clear readFailed themselves, so a flag left from the
  // previous entry would stop this one's loops at once.
  s->cursor = 0;
  s->readFailed = 0;
  return Vexo::readPackEntry(entry);
}

// Silent unless a read has failed since OpenEntry, so the loaders can call it unconditionally when
// they finish.
void ReportDamage(Vexo_Statics* s, const char* what) {
  if (s->readFailed) LogMessage("promo: the %s entry is cut short", what);
}

// UTF-8 of one, two and three bytes, upper-cased; false for anything else.
bool DecodeUtf8(ByteArray* data, int32_t begin, int32_t end, std::u16string* out) {
  for (int32_t i = begin; i < end;) {
    uint32_t b = data->Get(i) & 0xFF;
    // Gives the low six bits of the k-th byte after the lead, or -1 when that byte lies past the
    // end or is not of the form 10xxxxxx. A sequence cut off by the end is therefore refused, not
    // completed from the following text.
    auto next = [&](int32_t k) -> int32_t {
      if (i + k >= end) return -1;
      uint32_t c = data->Get(i + k) & 0xFF;
      return (c & 0xC0) == 0x80 ? static_cast<int32_t>(c & 0x3F) : -1;
    };
    if (b < 0x80) {
      out->push_back(static_cast<char16_t>(b));
      i += 1;
    } else if ((b & 0xE0) == 0xC0 && next(1) >= 0) {
      // The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
      out->push_back(static_cast<char16_t>(((b & 0x1F) << 6) | next(1)));
      i += 2;
    } else if ((b & 0xF0) == 0xE0 && next(1) >= 0 && next(2) >= 0) {
      // The bytes E2 82 AC give 0x2000 | 0x80 | 0x2C = 0x20AC.
      out->push_back(static_cast<char16_t>(((b & 0x0F) << 12) | (next(1) << 6) | next(2)));
      i += 3;
    } else {
      // Four-byte sequences and stray continuation bytes land here too. The output then holds a
      // partial text, which the caller must discard.
      return false;
    }
  }
  *out = vexo::UpperCase(*out);
  return true;
}

// Decodes data[begin, end) through the string class with a named encoding, or through DecodeUtf8.
// Only the second way upper-cases here and reports malformed bytes by returning null.
String* DecodeText(ByteArray* data, int32_t begin, int32_t end, bool byPlatform) {
  if (byPlatform) {
    String* text = New<String>();
    if (text) text->initEncoded(data, begin, end - begin, LibraryStringConstant(kStr_TextEncoding));
    return text;
  }
  std::u16string units;
  if (!DecodeUtf8(data, begin, end, &units)) return nullptr;
  return NewText(units);
}

// The entry holds one size-prefixed block per setup. The wanted block has a size, a length with
// that many text bytes, another size, a count, and count - 1 end offsets relative to the text
// bytes. Both sizes are read only to move the cursor past them.
void LoadTexts(Vexo_Statics* s, VexoConfig_Statics* c) {
  LocalRoots<2> roots;
  ByteArray* data = OpenEntry(s, Vexo::kEntryTexts);
  roots[0] = data;
  if (!data) return;
  for (int32_t setup = 0; setup < s->setupIndex && !s->readFailed; ++setup) {
    int32_t size = Vexo::readU16(data);
    if (size > data->Length() - s->cursor) s->readFailed = 1;
    // The cursor may land beyond the data here, but readFailed then ends the loop, and readU16
    // refuses such a cursor, so nothing is read from it.
    s->cursor += size;
  }
  Vexo::readU16(data);
  int32_t length = Vexo::readU16(data);
  int32_t start = s->cursor;
  if (s->readFailed || length > data->Length() - start) {
    s->readFailed = 1;
    return ReportDamage(s, "texts");
  }
  s->cursor += length;
  Vexo::readU16(data);
  int32_t count = Vexo::readU16(data);
  // The last text needs no offset, so a count of 5 requires four offsets, or 8 bytes. A count of 0
  // passes and yields an empty array.
  if (s->readFailed || (count > 0 && count - 1 > (data->Length() - s->cursor) / 2)) {
    s->readFailed = 1;
    return ReportDamage(s, "texts");
  }
  ObjectArray* texts = NewObjectArray(k_String, count);
  roots[1] = texts;
  if (!texts) return;
  // Stored before it is filled: if a bad offset or text ends the loop early, the earlier texts
  // remain available and the later slots stay null.
  s->texts = texts;
  int32_t previous = 0;
  for (int32_t i = 0; i < count; ++i) {
    // With a length of 20 and offsets 5, 5, 12, the four texts are bytes 0 to 4, nothing, 5 to 11,
    // and 12 to 19. The empty one keeps its null slot.
    int32_t end = i < count - 1 ? Vexo::readU16(data) : length;
    if (end > length || end < previous) {
      LogMessage("promo: text %d ends outside the texts", static_cast<int>(i));
      return;
    }
    if (end > previous) {
      String* text = DecodeText(data, start + previous, start + end, c->decodeTextsByPlatform);
      if (!text) {
        LogMessage("promo: text %d is not UTF-8", static_cast<int>(i));
        return;
      }
      texts->Set(i, text);
    }
    previous = end;
  }
}

// Must follow LoadTexts, because the labels come from getText. Both objects are allocated before
// either field is set, so running out of memory leaves the old pair untouched.
void MakeCommands(Vexo_Statics* s) {
  if (!s->commandsEnabled) return;
  using Command = javax_microedition_lcdui_Command;
  LocalRoots<2> roots;
  Command* ok = New<Command>();
  roots[0] = ok;
  Command* back = New<Command>();
  roots[1] = back;
  if (!ok || !back) return;
  // In MIDP, command type 4 is OK and type 2 is BACK; both get priority 1.
  MayThrowAccess::Drop(ok->_init_String_int_int(Vexo::getText(s->textBase + 7), 4, 1));
  vexo::DropPending("making the OK command");
  MayThrowAccess::Drop(back->_init_String_int_int(Vexo::getText(s->textBase + 8), 2, 1));
  vexo::DropPending("making the BACK command");
  s->okCommand = ok;
  s->backCommand = back;
}

// The entry is a length-prefixed PNG, the byte size of the records, the highest character code,
// then the records. A record is a 16-bit code, x and y of one or two bytes each, and a one-byte
// width and height.
void LoadFont(Vexo_Statics* s, VexoConfig_Statics* c) {
  LocalRoots<4> roots;
  ByteArray* data = OpenEntry(s, Vexo::kEntryFont);
  roots[0] = data;
  if (!data) return;
  ByteArray* png = Vexo::readBytes(data);
  roots[1] = png;
  ObjectArray* variants = NewObjectArray(k_javax_microedition_lcdui_Image, 3);
  roots[2] = variants;
  if (!png || !variants) return ReportDamage(s, "font");
  Image* plain = Image::createImage_bytes(png, 0, png->Length());
  variants->Set(Vexo::kVariantPlain, plain);
  Image* highlight = c->recolourFont ? Vexo::recolourPng(png, 0, png->Length(), 1, Vexo::kHighlightGlyphColour) : nullptr;
  // With recolouring off or failed, the variant shares the plain picture instead of leaving its
  // slot null.
  variants->Set(Vexo::kVariantHighlight, highlight ? highlight : plain);
  Image* red = c->recolourFont ? Vexo::recolourPng(png, 0, png->Length(), 1, Vexo::kRedGlyphColour) : nullptr;
  variants->Set(Vexo::kVariantRed, red ? red : plain);
  // The pictures are stored before the glyph data is read, so damage in the next two values still
  // leaves them in place while fontGlyphs keeps its former value.
  s->fontImages = variants;

  int32_t recordBytes = Vexo::readU16(data);
  int32_t maxCode = Vexo::readU16(data);
  if (s->readFailed) return ReportDamage(s, "font");
  // The table is indexed directly by code, four shorts each: code 65 occupies 260 to 263. Codes
  // without a record keep zeros and so have no width.
  ShortArray* glyphs = NewShortArray((maxCode + 1) * kGlyphFields);
  roots[3] = glyphs;
  if (!glyphs) return;
  int32_t r = s->recordSize;
  // The two extra bytes are the code. A recordSize of 6 makes 8 bytes a record, so 800 bytes hold
  // 100 records; a remainder is ignored.
  int32_t records = recordBytes / (r + 2);
  bool outside = false;
  for (int32_t k = 0; k < records && !s->readFailed; ++k) {
    int32_t code = Vexo::readU16(data);
    int32_t x = r == 6 ? Vexo::readU16(data) : ReadU8(s, data);
    int32_t y = r == 6 ? Vexo::readU16(data) : ReadU8(s, data);
    int32_t w = ReadU8(s, data);
    int32_t h = ReadU8(s, data);
    // Tested before anything is stored, so a half-read record does not reach the table.
    if (s->readFailed) break;
    // A code beyond the table has no place in it.
    if (code > maxCode) {
      // The record has been read in full by now, so skipping it leaves the cursor at the next one.
      outside = true;
      continue;
    }
    const int32_t values[kGlyphFields] = {x, y, w, h};
    for (int32_t f = 0; f < kGlyphFields; ++f) glyphs->Set(code * kGlyphFields + f, static_cast<int16_t>(values[f]));
  }
  ReportDamage(s, "font");
  if (outside) LogMessage("promo: font records beyond code %d are skipped", static_cast<int>(maxCode));
  // The table and its highest code must change together, since glyphWidth uses fontMaxCode as the
  // bound for indexing fontGlyphs.
  s->fontGlyphs = glyphs;
  s->fontMaxCode = maxCode;
  // The space glyph's height, at index 32 * 4 + 3 = 131, serves as the line height.
  s->lineHeight = maxCode >= ' ' ? glyphs->Get(' ' * kGlyphFields + 3) : 0;
}

// The page-3 text upper-cased and flowed into at most two lines no wider
// than the module: a "\n" or "\N" or a newline breaks, a character outside
// the printable range ends the text, a long line breaks at its last space.
String* PreparePage3Text(Vexo_Statics* s) {
  if (!s->page3Source) return nullptr;
  std::u16string source = vexo::UpperCase(Units(s->page3Source));
  std::u16string out;
  size_t lineStart = 0;
  int32_t width = 0;
  int32_t lines = 1;
  String* lineBreak = LibraryStringConstant(kStr_LineBreak);
  std::u16string breakText = Units(lineBreak);
  auto newLine = [&]() {
    ++lines;
    width = 0;
  };
  for (size_t i = 0; i < source.size(); ++i) {
    char16_t ch = source[i];
    bool escaped = ch == u'\\' && i + 1 < source.size() && (source[i + 1] == u'n' || source[i + 1] == u'N');
    if (escaped || ch == u'\n') {
      // The variable lines counts the line being filled, so a break wanted on the second line ends
      // the text.
      if (lines == kPage3Lines) break;
      if (escaped) ++i;
      out.push_back(u'\n');
      lineStart = out.size();
      newLine();
      continue;
    }
    // Codes 32 to 122 and 130 pass; a "{", code 123, ends the text.
    if ((ch < u' ' || ch > kLastTextCode) && ch != kExtraTextCode) break;
    // A glyph advances by its width less one. One without a width would give -1 and is held at 0.
    int32_t advance = std::max(0, Vexo::glyphWidth(ch) - 1);
    // An empty line takes its first character however wide it is; otherwise a glyph wider than the
    // module would use up a line with nothing on it.
    if (width + advance > s->moduleWidth && out.size() > lineStart) {
      if (lines == kPage3Lines) break;
      size_t space = out.find_last_of(u' ');
      // The search covers the whole output, so a space found before lineStart belongs to the
      // previous line and must not become a break.
      if (space != std::u16string::npos && space >= lineStart) {
        // When "AB CD" overflows at the next character, it becomes "AB", a break, and "CD", and
        // the new line starts at "C".
        out[space] = u'\n';
        lineStart = space + 1;
      } else {
        out += breakText.empty() ? std::u16string(u"\n") : breakText;
        lineStart = out.size();
      }
      newLine();
      // Counts the characters that moved down with the break. After a break in mid-word there are
      // none and the width stays 0.
      for (size_t k = lineStart; k < out.size(); ++k) width += std::max(0, Vexo::glyphWidth(out[k]) - 1);
    }
    out.push_back(ch);
    width += advance;
  }
  String* text = NewText(out);
  return Vexo::isUsable(text) ? text : nullptr;
}

void LoadInterfaceImages(Vexo_Statics* s, VexoConfig_Statics* c) {
  LocalRoots<1> roots;
  ByteArray* data = OpenEntry(s, Vexo::kEntryInterface);
  roots[0] = data;
  if (!data || !s->interfaceImages) return;
  // Without soft-key pictures, reading stops before kImageSoftKeyLeft, and the slots from there on
  // are not touched.
  int32_t count = c->softKeyImages ? Vexo::kInterfaceImageCount : Vexo::kImageSoftKeyLeft;
  for (int32_t i = 0; i < count && !s->readFailed; ++i) s->interfaceImages->Set(i, Vexo::readImage(data));
  ReportDamage(s, "interface pictures");
}

void LoadPageImage(Vexo_Statics* s, int32_t page, int32_t entry) {
  LocalRoots<1> roots;
  ByteArray* data = OpenEntry(s, entry);
  roots[0] = data;
  if (!data || !s->pageImages) return;
  s->pageImages->Set(page, Vexo::readImage(data));
  ReportDamage(s, "page picture");
}

void LoadPage3(Vexo_Statics* s) {
  LocalRoots<1> roots;
  ByteArray* data = OpenEntry(s, Vexo::kEntryPage3);
  roots[0] = data;
  if (!data || !s->pageImages) return;
  s->pageImages->Set(3, Vexo::readImage(data));
  // A setup's block is a length-prefixed picture, so after the skipping the cursor stands exactly
  // where readImage expects its length.
  for (int32_t setup = 0; setup < s->setupIndex && !s->readFailed; ++setup) {
    int32_t size = Vexo::readU16(data);
    if (size > data->Length() - s->cursor) s->readFailed = 1;
    s->cursor += size;
  }
  if (!s->readFailed) s->setupImage = Vexo::readImage(data);
  ReportDamage(s, "page 3");
}

void LoadList(Vexo_Statics* s, int32_t list) {
  if (!s->pageImages || !s->interfaceImages) return;
  // Both list pages share the header from the interface pictures, so LoadInterfaceImages has to
  // run first.
  s->pageImages->Set(4 + list, s->interfaceImages->Get(Vexo::kImageHeader));
  LocalRoots<1> roots;
  ByteArray* data = OpenEntry(s, Vexo::kEntryList0 + list);
  roots[0] = data;
  ObjectArray* icons = s->listIcons ? static_cast<ObjectArray*>(s->listIcons->Get(list)) : nullptr;
  if (!data || !icons) return;
  // The last key has no picture in the entry and its slot is left alone. An empty row makes the
  // bound -1, so nothing is read.
  for (int32_t k = 0; k < icons->Length() - 1 && !s->readFailed; ++k) icons->Set(k, Vexo::readImage(data));
  ReportDamage(s, "list icons");
}

// Has to run before the picture loaders, which return without storing anything while these arrays
// are null. Each icon row is sized by its key list, so listKeys must be set by then; a missing
// list gives an empty row.
void AllocateTables(Vexo_Statics* s) {
  s->interfaceImages = NewObjectArray(k_javax_microedition_lcdui_Image, Vexo::kInterfaceImageCount);
  s->pageImages = NewObjectArray(k_javax_microedition_lcdui_Image, Vexo::kPageCount);
  ObjectArray* icons = NewObjectArray(k_ObjectArray, Vexo::kListCount);
  s->listIcons = icons;
  for (int32_t list = 0; icons && list < Vexo::kListCount; ++list) {
    ObjectArray* keys = s->listKeys ? static_cast<ObjectArray*>(s->listKeys->Get(list)) : nullptr;
    icons->Set(list, NewObjectArray(k_javax_microedition_lcdui_Image, keys ? keys->Length() : 0));
  }
}

}  // namespace

// Returns the third of a glyph's four fields, and 0 when no font is loaded or the code is outside
// the table, so text can be measured at any time.
int32_t Vexo::glyphWidth(int32_t code) {
  Vexo_Statics* s = BoundStatics<Vexo_Statics>::Peek();
  if (!s || !s->fontGlyphs || code < 0 || code > s->fontMaxCode) return 0;
  return s->fontGlyphs->Get(code * kGlyphFields + 2);
}

// Steps must run in ascending order from -1: the tables come first, the offset table before any
// entry, the texts before the commands, and the font before the page-3 text that is measured with
// it. A failed step is not reported to the caller.
void Vexo::loadStep(int32_t step) {
  Vexo_Statics* s = VexoStatics("Vexo::loadStep");
  VexoConfig_Statics* c = VexoConfigStatics("Vexo::loadStep");
  if (!s || !c) return;
  switch (step) {
    case -1: return AllocateTables(s);
    case 0: openPack(); return;
    case 1:
      LoadTexts(s, c);
      return MakeCommands(s);
    case 2:
      LoadFont(s, c);
      s->page3Text = PreparePage3Text(s);
      return;
    case 3: return LoadInterfaceImages(s, c);
    case 4:
    case 5:
    // Step 5 loads page 1 from kEntryPage0 + 1, so the entries of pages 0 to 2 must stay
    // consecutive.
    case 6: return LoadPageImage(s, step - 4, kEntryPage0 + step - 4);
    case 7: return LoadPage3(s);
    case 8:
    case 9: return LoadList(s, step - 8);
    case 10: return LoadPageImage(s, 6, kEntryPage6);
    default: break;
  }
  // These two step numbers are held in the statics, so they cannot be case labels. If both were
  // equal, the page would load and the release would not run.
  if (step == s->page8Entry) return LoadPageImage(s, 8, kEntryPage8);
  if (step == s->releaseStep) {
    // From here on readPackEntry returns null until openPack runs again, so every entry must have
    // been loaded before this step.
    s->packOffsets = nullptr;
    java_lang_SystemClass::gc();
  }
}
