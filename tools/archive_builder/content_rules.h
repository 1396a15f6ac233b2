#pragma once
// What the game's code requires of our data, beyond each format's syntax:
// texts that algorithms depend on, names that become archive entries, files or
// property keys, and the properties the game reads. Used both when building
// and when validating an archive.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/property_file.h"
#include "string_constant_names.h"
#include "tools/archive_builder/diagnostics.h"

// The program reads every constant of the manifest it was built with.
constexpr int32_t kMinimumStringConstants = kStringConstantCount;
// Entry count of the archive index: a signed 16-bit number.
constexpr int32_t kMaxArchiveEntries = 32767;
// The browser launcher's command-line buffer holds 200 units with its end.
constexpr int32_t kMaxLinkUnits = 199;

// Why a name cannot be an archive entry name, or "" when it can: empty, a
// leading '/' (the lookup strips one from the request, so it could never
// match), a ".bar" ending (such names are opened as loose files first), or
// longer than an index name can hold.
std::string ArchiveNameProblem(std::u16string_view name);

// The table of "/constants.bin": its length and the texts named in rules.
// Messages name "where: constant N", or the source line of constant N when
// `sourceLines` (one "file:line" per index, "" for gaps) is given.
void CheckStringConstants(const std::vector<std::u16string>& texts, const std::string& where,
                          Diagnostics* diagnostics,
                          const std::vector<std::string>* sourceLines = nullptr);

// The lines of app.jad as bytes: ASCII only (the game widens bytes one to one),
// a ':' on every non-blank line, a key on each, no key twice.
void CheckPropertyFileText(const uint8_t* data, size_t length, const std::string& where,
                           Diagnostics* diagnostics);

// The properties against the constants that name their keys: the keys the
// game reads at start-up are present, link properties are links the launcher
// accepts. `constants` may be null when the table is unknown.
void CheckAppProperties(const std::vector<Property>& properties,
                        const std::vector<std::u16string>* constants, const std::string& where,
                        Diagnostics* diagnostics);
