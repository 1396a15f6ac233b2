/*
 * Turns the text of a constants manifest into a ConstantTable, one line at a time. Each line goes
 * through NextWord twice and then ParseQuotedText, all moving the same view forward, so the fields
 * must be read in order. A faulty line is reported and skipped, and parsing goes on, so one run
 * can list faults on several lines. The table holds the accepted lines even when the result is
 * false.
 */
#include "tools/archive_builder/constants_manifest.h"

#include <set>

#include "tools/archive_builder/content_text.h"

namespace {

bool ParseIndex(std::string_view word, int32_t* index) {
  // Six digits at most keep the value at or below 999999, so the sum below cannot overflow; the
  // caller applies the real limit.
  if (word.empty() || word.size() > 6) return false;
  int32_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *index = value;
  return true;
}

bool IsConstantName(std::string_view name) {
  if (name.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(name.front())) return false;
  for (char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

}  // namespace

bool ParseConstantsManifest(std::string_view text, const std::string& fileName,
                            ConstantTable* table, Diagnostics* diagnostics) {
  *table = ConstantTable{};
  int32_t errorsBefore = diagnostics->errorCount();
  std::set<std::string> names;
  int32_t lastIndex = -1;
  std::vector<std::string_view> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsBlankOrComment(lines[i])) continue;
    std::string where = Where(fileName, static_cast<int32_t>(i + 1));
    std::string_view rest = lines[i];
    std::string_view indexWord = NextWord(&rest);
    std::string name(NextWord(&rest));
    int32_t index = 0;
    if (!ParseIndex(indexWord, &index) || index > kMaxConstantIndex) {
      diagnostics->Error(where, "index must be a number from 0 to %d", kMaxConstantIndex);
      continue;
    }
    // Starting lastIndex at -1 lets index 0 pass. Strict increase also rules out duplicate
    // indexes.
    if (index <= lastIndex) {
      diagnostics->Error(where, "index %d does not follow %d: indexes must increase", index,
                         lastIndex);
      continue;
    }
    if (name != "-" && !IsConstantName(name)) {
      diagnostics->Error(where, "name \"%s\" must be letters and digits, a letter first, or '-'",
                         name.c_str());
      continue;
    }
    if (name != "-" && !names.insert(name).second) {
      diagnostics->Error(where, "name %s is used twice", name.c_str());
      continue;
    }
    std::u16string value;
    std::string problem;
    if (!ParseQuotedText(&rest, &value, &problem)) {
      diagnostics->Error(where, "%s", problem.c_str());
      continue;
    }
    if (!TrimBlanks(rest).empty()) {
      diagnostics->Error(where, "unexpected text after the closing quote");
      continue;
    }
    lastIndex = index;
    // Growing to index + 1 fills gaps with empty strings: after index 2, a line for index 5
    // resizes to 6 and leaves 3 and 4 empty.
    table->texts.resize(static_cast<size_t>(index) + 1);
    table->where.resize(static_cast<size_t>(index) + 1);
    table->texts[static_cast<size_t>(index)] = std::move(value);
    table->where[static_cast<size_t>(index)] = where;
    if (name != "-") table->named.push_back(NamedConstant{index, name, where});
  }
  // Compares with the count at entry because the caller's diagnostics may already hold errors from
  // elsewhere.
  return diagnostics->errorCount() == errorsBefore;
}
