#pragma once
// content/constants.txt: the one manifest of the string-constant table. It
// gives "/constants.bin" (barbuild) and the generated header of named indexes
// (barnames). One constant a line:
//
//   INDEX  NAME  "TEXT"
//
// INDEX  decimal; indexes increase down the file. An index that no line
//        lists holds the empty text; the table ends at the highest index.
// NAME   the C++ name: the header gets `kStr_NAME = INDEX`; '-' for a
//        constant that no code names. Letters and digits, a letter first.
// TEXT   in double quotes, UTF-8, with the escapes \n \r \t \\ \" and \uXXXX
//        (one UTF-16 unit; \u0000 is allowed).
// '#' starts a comment line; blank lines are ignored.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive_builder/diagnostics.h"

struct NamedConstant {
  int32_t index = 0;
  std::string name;    // without the kStr_ prefix
  std::string where;   // "file:line"
};

struct ConstantTable {
  std::vector<std::u16string> texts;   // the whole table, position = index
  std::vector<NamedConstant> named;    // in index order
  std::vector<std::string> where;      // source line of each index, "" for gaps
};

// Highest index a manifest may use: far above what the game names, low enough
// that a mistyped index cannot make a huge table.
constexpr int32_t kMaxConstantIndex = 65535;

bool ParseConstantsManifest(std::string_view text, const std::string& fileName,
                            ConstantTable* table, Diagnostics* diagnostics);
