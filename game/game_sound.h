#pragma once
// The game's way to the sound player: every sound the game flow starts or
// stops passes here.

#include <cstdint>

#include "runtime/exception.h"

// Sound `sound` from its start, looping or once, replacing what plays.
MayThrow<void> PlayGameSound(int32_t sound, bool loop);
// The sound that plays stops.
void StopGameSound();
// The channel engine's sounds stop.
void StopChannelSounds();
// The sound pack's sounds into memory.
MayThrow<void> LoadGameSounds();
