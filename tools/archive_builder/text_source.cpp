/*
 * Reads a language file line by line into tables of texts, checks it, and generates the header of
 * named constants. A text line joins the table opened last, so the language line must come first
 * and a table line before any text. Most faults are reported and reading goes on, so one run can
 * show several. The numbering is checked after the last line, because it depends on the size of
 * the shared table, which may stand anywhere in the file.
 */
#include "tools/archive_builder/text_source.h"

#include <set>

#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/source_words.h"

namespace {

// Lowers ASCII letters and puts '?' for each unit from 0x80 up, which is enough to search for
// ASCII words.
std::string Lower(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    out += c < 0x80 ? static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) : '?';
  }
  return out;
}

// Covers both halves of a surrogate pair, so a lone half is caught as well.
bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Numbers, order and the splitting rule over the whole file.
void CheckNumbering(const TextSource& source, const std::string& fileName,
                    Diagnostics* diagnostics) {
  // The shared table is found in a pass of its own, since tables that come before it in the file
  // also need its size.
  const TextTableSource* shared = nullptr;
  for (const TextTableSource& table : source.tables) {
    if (table.entry == kSharedTextTableEntry) shared = &table;
  }
  if (!shared) {
    diagnostics->Error(fileName, "no shared table: entry %d must hold texts 0 up",
                       kSharedTextTableEntry);
    return;
  }
  int32_t sharedCount = static_cast<int32_t>(shared->texts.size());
  for (const TextTableSource& table : source.tables) {
    // With 40 shared texts, the shared table runs from 0 to 39 and every other table starts again
    // at 40, so numbers may repeat between those tables.
    int32_t expected = table.entry == kSharedTextTableEntry ? 0 : sharedCount;
    for (const TextSourceLine& line : table.texts) {
      if (line.number != expected) {
        diagnostics->Error(line.where,
                           "text number must be %d: table %d's texts run on from %d with none left out%s",
                           expected, table.entry, table.entry == kSharedTextTableEntry ? 0 : sharedCount,
                           table.entry == kSharedTextTableEntry ? "" : " (one past the shared table)");
        // One gap would put every later number of the table out of step, so the first fault ends
        // the check.
        return;
      }
      ++expected;
    }
  }
}

}  // namespace

std::string PlaceholderTextProblem(std::u16string_view text) {
  std::string lower = Lower(text);
  size_t start = lower.find_first_not_of(" \t\n");
  if (start == std::string::npos) return "is empty";
  std::string trimmed = lower.substr(start);
  for (const char* word : {"todo", "fixme", "tbd", "xxx", "lorem", "placeholder"}) {
    if (lower.find(word) != std::string::npos) return std::string("is a placeholder (\"") + word + "\")";
  }
  // Only digits and spaces may follow the prefix for a match: "Text 17" is refused, "Text 17
  // lines" passes.
  if (trimmed.rfind("text ", 0) == 0 && trimmed.size() > 5 &&
      trimmed.find_first_not_of("0123456789 ", 5) == std::string::npos) {
    return "is a placeholder (a text number)";
  }
  return "";
}

bool ParseTextSource(std::string_view text, const std::string& fileName, TextSource* source,
                     Diagnostics* diagnostics) {
  *source = TextSource{};
  int32_t errorsBefore = diagnostics->errorCount();
  // Holds text names and table names together. Table names go in with the prefix "table ", and as
  // a source name has no space, a table and a text may share a name. Text names are unique across
  // the whole file because their constants share one header.
  std::set<std::string> names;
  std::set<int32_t> entries;
  std::vector<std::string_view> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsBlankOrComment(lines[i])) continue;
    std::string where = Where(fileName, static_cast<int32_t>(i + 1));
    std::string_view rest = lines[i];
    std::string first(NextWord(&rest));
    if (source->language.empty()) {
      std::string code(NextWord(&rest));
      if (first != "language" || code.empty()) {
        diagnostics->Error(where, "the file must start with \"language CODE\"");
        return false;
      }
      source->language = code;
      continue;
    }
    if (first == "table") {
      TextTableSource table;
      table.where = where;
      std::string entryWord(NextWord(&rest));
      table.name = std::string(NextWord(&rest));
      if (!ParseSourceNumber(entryWord, &table.entry) || table.entry < 0 ||
          table.entry > kMaxTextTableEntry) {
        diagnostics->Error(where, "table entry must be a number from 0 to %d", kMaxTextTableEntry);
        continue;
      }
      if (!entries.insert(table.entry).second) {
        // The table is still added below, so that the texts after it do not fall into the table
        // before.
        diagnostics->Error(where, "entry %d holds two tables", table.entry);
      }
      if (!IsSourceName(table.name) || !names.insert("table " + table.name).second) {
        diagnostics->Error(where, "table name \"%s\" must be letters and digits, a letter first, used once",
                           table.name.c_str());
      }
      source->tables.push_back(std::move(table));
      continue;
    }
    if (source->tables.empty()) {
      diagnostics->Error(where, "a \"table ENTRY NAME\" line must come before the texts");
      continue;
    }
    TextSourceLine line;
    line.where = where;
    std::string name(NextWord(&rest));
    if (!ParseSourceNumber(first, &line.number) || line.number < 0) {
      diagnostics->Error(where, "text number must be a number from 0 up");
      continue;
    }
    // '-' is tested first and never enters the set, so any number of texts may go unnamed.
    if (name != "-" && (!IsSourceName(name) || !names.insert(name).second)) {
      diagnostics->Error(where, "text name \"%s\" must be letters and digits, a letter first, used once, or '-'",
                         name.c_str());
      continue;
    }
    line.name = name == "-" ? "" : name;
    std::string problem;
    if (!ParseQuotedText(&rest, &line.text, &problem)) {
      diagnostics->Error(where, "%s", problem.c_str());
      continue;
    }
    if (!TrimBlanks(rest).empty()) diagnostics->Error(where, "nothing may follow the text");
    std::string placeholder = PlaceholderTextProblem(line.text);
    if (!placeholder.empty()) diagnostics->Error(where, "text %s", placeholder.c_str());
    // A character beyond the BMP arrives as two surrogate units; the break reports it once.
    for (char16_t unit : line.text) {
      if (IsSurrogate(unit)) {
        diagnostics->Error(where, "text holds a character outside the Basic Multilingual Plane");
        break;
      }
    }
    if (static_cast<int32_t>(line.text.size()) > kMaxTextUnits) {
      diagnostics->Error(where, "text is longer than %d characters", kMaxTextUnits);
    }
    // A text with a fault in its content is still stored, so its number does not look left out to
    // CheckNumbering.
    source->tables.back().texts.push_back(std::move(line));
  }
  if (source->language.empty()) {
    diagnostics->Error(fileName, "the file must start with \"language CODE\"");
    return false;
  }
  CheckNumbering(*source, fileName, diagnostics);
  return diagnostics->errorCount() == errorsBefore;
}

std::string GenerateTextNamesHeader(const TextSource& source, const std::string& sourceName) {
  std::string out;
  out += "// Generated by barnames from " + sourceName + "; edit that file, not this one.\n";
  out += "// Text numbers (CvLib::getString) and the text-pack entries of the tables.\n";
  out += "#pragma once\n\n#include <cstdint>\n\n";
  for (const TextTableSource& table : source.tables) {
    out += "constexpr int32_t kTextTable_" + table.name + " = " + std::to_string(table.entry) +
           ";\n";
  }
  for (const TextTableSource& table : source.tables) {
    out += "\n// table " + table.name + "\n";
    for (const TextSourceLine& line : table.texts) {
      // Unnamed texts get no constant.
      if (line.name.empty()) continue;
      out += "constexpr int32_t kText_" + line.name + " = " + std::to_string(line.number) +
             ";  // \"" + EscapeUnits(line.text) + "\"\n";
    }
  }
  return out;
}
