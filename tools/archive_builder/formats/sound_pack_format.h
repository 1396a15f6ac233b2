#pragma once
// The sound pack: one resource pack whose entry n is sound number n, a
// complete wave or MIDI file after its type byte (0 a wave, 1 MIDI). The
// manifest line is `NAME soundpack FILE`, FILE a sound manifest
// (sounds/sounds.txt). The sounds are held to what the game's loader and the
// mixer play: a PCM wave of whole samples, or a MIDI file whose every track
// reads as events up to its end-of-track.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/archive_builder/diagnostics.h"
#include "tools/archive_builder/pack_layout.h"

// Type bytes of the pack's entries.
constexpr uint8_t kSoundTypeWave = 0;
constexpr uint8_t kSoundTypeMidi = 1;

// True when the bytes are a sound the game plays; else false and *problem
// says why. *type gets the entry's type byte.
bool CheckSoundFile(const uint8_t* data, size_t length, uint8_t* type, std::string* problem);

// The entries of a finished sound pack, checked as the loader reads them:
// at least one entry per sound number, each a sound CheckSoundFile accepts
// with the type byte of its kind. `label` names the pack in the messages.
void CheckSoundPack(const std::vector<PackEntryView>& entries, const std::string& label, const std::string& where,
                    Diagnostics* diagnostics);
