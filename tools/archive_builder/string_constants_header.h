#pragma once
// The generated C++ header of named string-constant indexes, so that code
// never writes a bare constant number.

#include <string>

#include "tools/archive_builder/constants_manifest.h"

constexpr const char* kStringConstantsHeaderName = "string_constant_names.h";

// `sourceName` is named in the header's first line as the file to edit.
std::string GenerateStringConstantsHeader(const ConstantTable& table,
                                          const std::string& sourceName);
