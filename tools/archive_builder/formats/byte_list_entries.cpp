/*
 * Turns a text description of small binary tables into the raw bytes of a pack entry.
 * WriteByteListPackEntry loads the source file and hands its text to ParseByteList, which appends
 * to one byte vector line by line. A faulty line is reported and parsing goes on with the next, so
 * one run can show several faults, but the entry is filled in only when there were none.
 */
#include "tools/archive_builder/formats/byte_list_entries.h"

#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/source_words.h"

namespace {

bool ParseValue(std::string_view word, int32_t low, int32_t high, int32_t* value) {
  return ParseSourceNumber(word, value) && *value >= low && *value <= high;
}

}  // namespace

bool ParseByteList(std::string_view text, const std::string& fileName, std::vector<uint8_t>* bytes,
                   Diagnostics* diagnostics) {
  bytes->clear();
  // The diagnostics object may already hold errors from elsewhere, so success is judged by whether
  // the count grew here.
  const int32_t errorsBefore = diagnostics->errorCount();
  const std::vector<std::string_view> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsBlankOrComment(lines[i])) continue;
    const std::string where = Where(fileName, static_cast<int32_t>(i + 1));
    std::string_view rest = lines[i];
    const std::string_view record = NextWord(&rest);
    if (record == "fill") {
      int32_t count = 0;
      int32_t value = 0;
      // The words are consumed from left to right by the short-circuit: count, value, then a check
      // that nothing follows.
      if (!ParseValue(NextWord(&rest), 0, 65535, &count) || !ParseValue(NextWord(&rest), -128, 255, &value) ||
          !NextWord(&rest).empty()) {
        diagnostics->Error(where, "fill takes a count (0..65535) and one byte value (-128..255)");
        continue;
      }
      // Negative values wrap to their two's complement byte, so -1 fills with 0xFF.
      bytes->insert(bytes->end(), static_cast<size_t>(count), static_cast<uint8_t>(value));
      continue;
    }
    const bool wide = record == "u16";
    if (!wide && record != "u8") {
      diagnostics->Error(where, "a record is u8 VALUE ..., u16 VALUE ... or fill COUNT VALUE");
      continue;
    }
    for (std::string_view word = NextWord(&rest); !word.empty(); word = NextWord(&rest)) {
      int32_t value = 0;
      if (!ParseValue(word, wide ? -32768 : -128, wide ? 65535 : 255, &value)) {
        diagnostics->Error(where, "%s value %s is outside %s", wide ? "u16" : "u8", std::string(word).c_str(),
                           wide ? "-32768..65535" : "-128..255");
        break;
      }
      // Low byte first: u16 258 gives 02 01, and u16 -2 gives FE FF.
      bytes->push_back(static_cast<uint8_t>(value & 0xFF));
      if (wide) bytes->push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
  }
  return diagnostics->errorCount() == errorsBefore;
}

bool WriteByteListPackEntry(const PackEntryContext& context, PackEntryData* data) {
  if (context.entry->arguments.size() != 1) {
    context.diagnostics->Error(context.entry->where, "bytes takes one description file");
    return false;
  }
  std::filesystem::path path;
  std::vector<uint8_t> source;
  if (!ReadPackEntrySource(context, 0, &path, &source)) return false;
  // The view borrows from source, which has to outlive the parse.
  const std::string_view text(reinterpret_cast<const char*>(source.data()), source.size());
  std::vector<uint8_t> bytes;
  if (!ParseByteList(text, context.entry->arguments[0], &bytes, context.diagnostics)) return false;
  data->empty = false;
  data->type = 0;
  data->payload = std::move(bytes);
  return true;
}
