/*
 * Writes a list of texts as one table and reads such a table back. The ends are byte offsets from
 * the start of the text bytes, so each text begins where the one before it ends. Decoding checks
 * the count, then the offsets, then the total size, before it touches any text.
 */
#include "tools/archive_builder/text_table_writer.h"

#include "framework/pack_format.h"

namespace {

void Put32(uint32_t value, std::vector<uint8_t>* out) {
  for (int32_t i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

// Each unit gives one to three bytes: U+00E9 becomes C3 A9, and U+20AC becomes E2 82 AC.
void EncodeTextUtf8(std::u16string_view text, std::vector<uint8_t>* out) {
  for (char16_t unit : text) {
    if (unit < 0x80) {
      out->push_back(static_cast<uint8_t>(unit));
    } else if (unit < 0x800) {
      out->push_back(static_cast<uint8_t>(0xC0 | (unit >> 6)));
      out->push_back(static_cast<uint8_t>(0x80 | (unit & 0x3F)));
    } else {
      out->push_back(static_cast<uint8_t>(0xE0 | (unit >> 12)));
      out->push_back(static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F)));
      out->push_back(static_cast<uint8_t>(0x80 | (unit & 0x3F)));
    }
  }
}

void EncodeTextTable(const std::vector<std::u16string>& texts, std::vector<uint8_t>* out) {
  // The bytes are gathered apart because all the ends must be written before them: "AB" and U+00E9
  // give the ends 2 and 4.
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> ends;
  for (const std::u16string& text : texts) {
    EncodeTextUtf8(text, &bytes);
    ends.push_back(static_cast<uint32_t>(bytes.size()));
  }
  Put32(static_cast<uint32_t>(texts.size()), out);
  for (uint32_t end : ends) Put32(end, out);
  out->insert(out->end(), bytes.begin(), bytes.end());
}

bool DecodeTextTable(const uint8_t* data, size_t length, std::vector<std::u16string>* texts,
                     std::string* problem) {
  texts->clear();
  if (length < static_cast<size_t>(pack_format::kTextCountBytes)) {
    *problem = "text count cut short";
    return false;
  }
  int32_t count = pack_format::ReadS32(data);
  // The product is taken in 64 bits so that a huge count cannot wrap: 12 bytes have room for 2
  // ends, and a count of 3 is refused.
  if (count < 0 || static_cast<int64_t>(count) * 4 > static_cast<int64_t>(length) - 4) {
    *problem = "text count runs past the table's data";
    return false;
  }
  std::vector<int32_t> ends;
  for (int32_t i = 0; i < count; ++i) ends.push_back(pack_format::ReadS32(data + 4 + 4 * i));
  size_t textStart = 4 + 4 * static_cast<size_t>(count);
  int64_t room = static_cast<int64_t>(length - textStart);
  // The ends serve as lengths and positions below, so they are checked against the room first.
  if (const char* bad = pack_format::TextOffsetsProblem(ends.data(), count, room)) {
    *problem = bad;
    return false;
  }
  // A table with no texts has no last end, so it must have no text bytes either.
  int32_t last = count > 0 ? ends.back() : 0;
  if (last != room) {
    *problem = std::to_string(room - last) + " bytes follow the last text";
    return false;
  }
  int32_t start = 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t n = ends[static_cast<size_t>(i)] - start;
    // UTF-8 spends at least one byte on each unit, so n units are enough; the resize below cuts
    // the rest.
    std::u16string units(static_cast<size_t>(n), u'\0');
    int32_t decoded = pack_format::DecodeTextUtf8(data + textStart + start, n, units.data());
    if (decoded < 0) {
      *problem = "text " + std::to_string(i) + " is not valid UTF-8 (the game would show it empty)";
      return false;
    }
    units.resize(static_cast<size_t>(decoded));
    texts->push_back(std::move(units));
    start = ends[static_cast<size_t>(i)];
  }
  return true;
}
