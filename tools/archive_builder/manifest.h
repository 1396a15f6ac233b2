#pragma once
// content/manifest.txt: the entries of data.bar, in index order, one a line:
//
//   ENTRY-NAME  FORMAT  [ARGUMENT ...]
//
// ENTRY-NAME is the archive name the game looks up (ASCII, no blanks, no
// leading '/'); FORMAT picks the writer (see format.h); the arguments are the
// writer's, usually a source file relative to content/. '#' starts a comment
// line; blank lines are ignored.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive_builder/diagnostics.h"

struct ManifestEntry {
  std::string name;
  std::string format;
  std::vector<std::string> arguments;
  std::string where;  // "file:line" for messages
};

bool ParseManifest(std::string_view text, const std::string& fileName,
                   std::vector<ManifestEntry>* entries, Diagnostics* diagnostics);
