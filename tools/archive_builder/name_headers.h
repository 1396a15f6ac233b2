#pragma once
// The generated C++ headers of named numbers: one header per manifest in
// content/ (the string constants today), so that code names every shared
// number and a renamed entry breaks the build where it is used. They are made
// by barnames, which needs none of the game's layers, before any layer
// compiles; barbuild then writes the data from the same manifests.

#include <filesystem>
#include <map>
#include <string>

#include "tools/archive_builder/diagnostics.h"

// Header file name -> contents.
using NameHeaders = std::map<std::string, std::string>;

// Every header from the manifests in `contentDir`; false when a manifest is
// missing or does not parse (reported with its file and line).
bool BuildNameHeaders(const std::filesystem::path& contentDir, NameHeaders* headers,
                      Diagnostics* diagnostics);

// Writes each header into `dir`, only where its bytes changed.
bool WriteNameHeaders(const NameHeaders& headers, const std::filesystem::path& dir,
                      Diagnostics* diagnostics);
