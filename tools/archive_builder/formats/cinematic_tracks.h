#pragma once
// A level's cinematics (`cinematics FILE` in packs.txt): the description
// FILE lists each cinematic, its tracks and their key frames of commands,
// written as the level load's cinematic pack (count, then an (id, track
// count) record per cinematic, then every track). A record a line:
//
//   cinematic ID
//   track camera [moving]      the view
//   track entity ID [moving]   drives the level's entity ID
//   track object SPRITE [moving]  spawns a prop of level sprite SPRITE
//   key FRAME                  a key frame: frames since the track started
//   COMMAND OPERAND ...        a command of the key frame above
//
// The validator refuses what the game's reader would trip on or never
// reach: key frames that do not run forward, a cinematic id used twice,
// more than 255 cinematics, 127 tracks to a cinematic or 127 commands to a
// key frame, a pack above 32767 bytes, operands outside their range, and
// commands outside a key frame.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/archive_builder/diagnostics.h"
#include "tools/archive_builder/pack_entry_kinds.h"

// The pack bytes of the description, or false (reported with file and line).
bool EncodeCinematics(std::string_view text, const std::string& fileName, std::vector<uint8_t>* pack,
                      Diagnostics* diagnostics);

// The structure of a finished cinematic pack as the level load walks it;
// false with the reason and the byte for one it would read past or whose
// key frames do not run forward.
bool CheckCinematicPack(const uint8_t* data, size_t length, std::string* why, size_t* at);

bool WriteCinematicsPackEntry(const PackEntryContext& context, PackEntryData* data);
