#pragma once
// Scripted input for the headless driver: key presses and releases, focus and
// quit events, each at a frame number.

#include <cstdint>
#include <string>
#include <vector>

struct ScriptEvent {
  enum class Kind { kPress, kRelease, kFocus, kExpose, kQuit, kPhone, kTestDamage };
  int32_t frame = 0;
  Kind kind = Kind::kPress;
  int32_t sym = 0;   // keys
  int32_t gain = 0;  // focus
  int32_t amount = 0;  // test-damage
};

// Key names: letters and digits, "escape", "return", "enter" (keypad), "space",
// "tab", "backspace", arrows, "f1".."f15", keypad digits as "[1]" or "kp1", or
// a keysym number. "tap" is a press and a release
// on the following frame. Lines:  <frame> press|release|tap <key>
//                                 <frame> focus 0|1 | expose | quit | phone
//                                 <frame> test-damage <hit points>
// test-damage is a test hook, not an input: the program hurts the player
// through its damage routine (a level's hazards may be out of reach).
// '#' starts a comment. Returns false and sets *error on a bad line.
bool ParseKeyScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);

// Reads the script file at `path` (a real path) and parses it. False with
// *error set when it cannot be opened or read (a folder, a read error) or
// holds a bad line.
bool LoadKeyScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error);

int32_t KeysymFromName(const std::string& name);  // -1 when unknown
