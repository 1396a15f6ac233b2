#pragma once
// content/texts/LANGUAGE.txt: the texts of one language as text tables
// (syntax in content/README.md):
//
//   language  CODE
//   table  ENTRY  NAME
//   NUMBER  NAME  "TEXT"
//
// The game joins the shared table (entry 1, numbers 0 .. a-1) with one other
// table (numbers a ..), so every other table is numbered from a. barnames
// makes text_names.h from the reference language's file (kText_NAME =
// NUMBER, kTextTable_NAME = ENTRY); barbuild writes the language's text pack.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive_builder/diagnostics.h"

constexpr const char* kTextNamesHeaderName = "text_names.h";
constexpr const char* kReferenceTextsName = "texts/en.txt";
// The pack entry of the shared table, and the one the first load joins to it.
constexpr int32_t kSharedTextTableEntry = 1;
// The longest text the line table of the bitmap font can index (its ends
// are 16-bit).
constexpr int32_t kMaxTextUnits = 32767;
constexpr int32_t kMaxTextTableEntry = 32766;

struct TextSourceLine {
  int32_t number = 0;
  std::string name;  // empty for '-'
  std::u16string text;
  std::string where;
};

struct TextTableSource {
  int32_t entry = 0;
  std::string name;
  std::vector<TextSourceLine> texts;
  std::string where;
};

struct TextSource {
  std::string language;
  std::vector<TextTableSource> tables;
};

// False (each fault reported with its line) for a file that breaks the
// table-splitting rule, leaves a number out, names a text twice, holds an
// empty or placeholder text, a character outside the Basic Multilingual
// Plane (or a lone surrogate), or a text longer than kMaxTextUnits.
bool ParseTextSource(std::string_view text, const std::string& fileName, TextSource* source,
                     Diagnostics* diagnostics);

// Why a text may not ship, or "" when it may: empty, or a placeholder
// ("TODO", "FIXME", "TBD", "XXX", "lorem ...", "text 17", "placeholder").
std::string PlaceholderTextProblem(std::u16string_view text);

std::string GenerateTextNamesHeader(const TextSource& source, const std::string& sourceName);
