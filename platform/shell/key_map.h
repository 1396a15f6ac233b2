#pragma once
// Translation of device keys into the platform key codes the application sees.

#include <cstdint>

// MIDP key codes the game's key tables start from.
enum MidpKey : int32_t {
  kMidpUp = -1,
  kMidpDown = -2,
  kMidpLeft = -3,
  kMidpRight = -4,
  kMidpFire = -5,
  kMidpSoftLeft = -6,
  kMidpSoftRight = -7,
  kMidpBackspace = 2027,
};

// The handheld's scancodes name its own keys; on a desktop keyboard the same
// numbers are X keycodes of unrelated keys, so the remap is a device profile
// that is off unless asked for.
void SetDeviceScancodeProfile(bool enabled);
bool DeviceScancodeProfile();

// Applies the device scancode remap to *sym. Returns false when the event must
// be dropped entirely (the device's scancode 30).
bool ApplyScancodeKeyMap(uint8_t scancode, int32_t* sym);

// Keysym to MIDP code; keys without an entry pass their keysym unchanged.
int32_t MapKeysymToMidp(int32_t sym);
