/*
 * Reads files whole and takes text apart for the manifest parser and the content checks.
 * SplitLines, TrimBlanks and NextWord return views into the caller's text without copying, so that
 * text must outlive them. ParseQuotedText builds on DecodeUtf8 for the plain stretches between
 * escapes, and EscapeUnits does the reverse for messages. Functions that can fail return false and
 * give a reason or an offset, leaving it to the caller to add the file and line.
 */
#include "tools/archive_builder/content_text.h"

#include <cstdio>
#include <fstream>
#include <system_error>

bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>* bytes,
                   std::string* error) {
  bytes->clear();
  std::error_code ec;
  // The error_code overload reports failure through its result and does not throw, so an
  // inaccessible path also ends up as "no such file".
  if (!std::filesystem::is_regular_file(path, ec)) {
    *error = "no such file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot be opened";
    return false;
  }
  // Stream-buffer iterators deliver each byte as it is; formatted reading would skip whitespace.
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    *error = "cannot be read";
    return false;
  }
  return true;
}

// Decodes one sequence per round. On failure *badOffset is where the failing sequence starts, even
// when a later byte of it is at fault, and units keeps what was decoded before it.
bool DecodeUtf8(std::string_view text, std::u16string* units, size_t* badOffset) {
  units->clear();
  size_t i = 0;
  while (i < text.size()) {
    uint8_t lead = static_cast<uint8_t>(text[i]);
    uint32_t code;
    size_t extra;
    if (lead < 0x80) {
      code = lead;
      // Leads 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin over-long forms,
      // and 0xF5 and up would pass U+10FFFF; all of them reach the final else.
      extra = 0;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      code = lead & 0x1F;
      extra = 1;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      code = lead & 0x0F;
      extra = 2;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      code = lead & 0x07;
      extra = 3;
    } else {
      *badOffset = i;
      return false;
    }
    // The sequence needs extra + 1 bytes: with two bytes left, a three-byte lead (extra 2) is
    // refused before the loop reads past the end.
    if (text.size() - i <= extra) {
      *badOffset = i;
      return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      uint8_t next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        *badOffset = i;
        return false;
      }
      // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // Refuses what the lead byte alone cannot rule out: E0 80 80 decodes to 0, below the 0x800
    // minimum for three bytes, and ED A0 80 decodes to the surrogate 0xD800.
    if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      *badOffset = i;
      return false;
    }
    if (code > 0xFFFF) {
      // U+1F600 leaves 0xF600: the upper bits, 0x3D, give 0xD83D and the lower ten, 0x200, give
      // 0xDE00.
      code -= 0x10000;
      units->push_back(static_cast<char16_t>(0xD800 | (code >> 10)));
      units->push_back(static_cast<char16_t>(0xDC00 | (code & 0x3FF)));
    } else {
      units->push_back(static_cast<char16_t>(code));
    }
    i += extra + 1;
  }
  return true;
}

// Blank lines are kept, so position + 1 is the line number that callers report. "a\n\nb\n" gives
// three lines, since the final newline starts no new one.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int32_t HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view NextWord(std::string_view* rest) {
  while (!rest->empty() && IsBlank(rest->front())) rest->remove_prefix(1);
  size_t end = 0;
  while (end < rest->size() && !IsBlank((*rest)[end])) ++end;
  std::string_view word = rest->substr(0, end);
  rest->remove_prefix(end);
  return word;
}

bool IsBlankOrComment(std::string_view line) {
  line = TrimBlanks(line);
  return line.empty() || line.front() == '#';
}

// Works on a copy of the view and moves *rest only on success. After a failure *text may hold the
// part decoded so far.
bool ParseQuotedText(std::string_view* rest, std::u16string* text, std::string* error) {
  text->clear();
  std::string_view in = *rest;
  while (!in.empty() && IsBlank(in.front())) in.remove_prefix(1);
  if (in.empty() || in.front() != '"') {
    *error = "expected a text in double quotes";
    return false;
  }
  in.remove_prefix(1);
  std::string plain;  // UTF-8 run between escapes
  auto flush = [&]() -> bool {
    std::u16string units;
    size_t bad = 0;
    if (!DecodeUtf8(plain, &units, &bad)) {
      *error = "text is not valid UTF-8";
      return false;
    }
    *text += units;
    plain.clear();
    return true;
  };
  while (true) {
    if (in.empty()) {
      *error = "text has no closing quote";
      return false;
    }
    char c = in.front();
    in.remove_prefix(1);
    if (c == '"') break;
    if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) {
      *error = "raw control character in a text (write it as an escape)";
      return false;
    }
    if (c != '\\') {
      plain.push_back(c);
      continue;
    }
    if (in.empty()) {
      *error = "text ends inside an escape";
      return false;
    }
    char e = in.front();
    in.remove_prefix(1);
    char16_t unit;
    switch (e) {
      case 'n': unit = u'\n'; break;
      case 'r': unit = u'\r'; break;
      case 't': unit = u'\t'; break;
      case '\\': unit = u'\\'; break;
      case '"': unit = u'"'; break;
      case 'u': {
        int32_t value = 0;
        for (int32_t k = 0; k < 4; ++k) {
          // Running out of input counts as a bad digit, so the remove_prefix(4) below always has
          // four characters to drop.
          int32_t digit = k < static_cast<int32_t>(in.size()) ? HexValue(in[k]) : -1;
          if (digit < 0) {
            *error = "\\u needs four hex digits";
            return false;
          }
          value = value * 16 + digit;
        }
        in.remove_prefix(4);
        unit = static_cast<char16_t>(value);
        break;
      }
      default:
        *error = std::string("unknown escape \\") + e;
        return false;
    }
    // The text before the escape must be appended first, or the units would come out of order.
    if (!flush()) return false;
    text->push_back(unit);
  }
  if (!flush()) return false;
  *rest = in;
  return true;
}

std::string EscapeUnits(std::u16string_view units) {
  std::string out;
  for (char16_t unit : units) {
    switch (unit) {
      case u'\n': out += "\\n"; break;
      case u'\r': out += "\\r"; break;
      case u'\t': out += "\\t"; break;
      case u'\\': out += "\\\\"; break;
      case u'"': out += "\\\""; break;
      default:
        if (unit >= 0x20 && unit < 0x7F) {
          out.push_back(static_cast<char>(unit));
        } else {
          char escaped[8];
          // A backslash, 'u', four digits and the terminator take seven of the eight bytes.
          std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
          out += escaped;
        }
    }
  }
  return out;
}

std::u16string AsciiUnits(std::string_view text) {
  std::u16string units;
  // Going through uint8_t stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (char c : text) units.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
  return units;
}
