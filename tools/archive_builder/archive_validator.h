#pragma once
// Checks an archive the way the game will read it: the index through the
// game's own parser, every entry name through the lookup, then each entry of a
// known format through that format's reader and content rules.

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/archive_builder/diagnostics.h"

// `where` names the archive in messages ("data.bar"). True when no error.
bool ValidateArchive(const uint8_t* data, size_t length, const std::string& where,
                     Diagnostics* diagnostics);
bool ValidateArchiveFile(const std::filesystem::path& path, Diagnostics* diagnostics);
