#pragma once
// Writing the builder's outputs so that an unchanged output keeps its time
// stamp (nothing that depends on it rebuilds) and a replaced one is never
// torn: the bytes go to a temporary file that is renamed over the old one.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "tools/archive_builder/diagnostics.h"

// Creates the parent folders as needed. False (reported) when the file cannot
// be written or replaced; the old file is then intact.
bool WriteFileIfChanged(const std::filesystem::path& path, const uint8_t* data, size_t length,
                        Diagnostics* diagnostics);
