#pragma once
// What the widgets share: the sprites of the sprite table and the texts by
// number.

#include <cstdint>

class ASprite;
class String;

// The sprite in that slot of the sprite table; null while it is not loaded.
ASprite* SpriteAt(int32_t slot);
// Text id of the loaded text pack, or the empty text when it has none.
String* TextOrFallback(int32_t id);
// The text pack of the saved game's language: "/" and its language code.
String* TextPackName();
