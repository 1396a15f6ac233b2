/*
 * Two lookups take a key from raw scancode to the code the application gets. ApplyScancodeKeyMap
 * may rewrite the SDL keysym while the device profile is on, and MapKeysymToMidp turns a keysym
 * into its final code. The first table's results are entries of the second, so the scancode step
 * has to come first: scancode 17 becomes SDLK_KP_DIVIDE, which then becomes '#'.
 */
#include "platform/shell/key_map.h"

#include <SDL/SDL_keysym.h>

namespace {

struct KeyPair {
  int32_t from;
  int32_t to;
};

constexpr KeyPair kScancodeKeyMap[] = {
    {17, SDLK_KP_DIVIDE}, {18, SDLK_KP2},  {19, SDLK_KP4},         {20, SDLK_KP7},
    {21, SDLK_KP5},       {22, SDLK_KP6},  {33, SDLK_KP8},         {34, SDLK_KP_MULTIPLY},
    {35, SDLK_KP9},       {37, SDLK_KP3},  {39, SDLK_KP1},         {54, SDLK_RETURN},
    {106, SDLK_DOWN},     {108, SDLK_UP},  {109, SDLK_LEFT},       {111, SDLK_RIGHT},
};
constexpr uint8_t kDroppedScancode = 30;

// The keypad rows are exchanged so that 1-2-3 sits on top as on a phone.
constexpr KeyPair kMidpKeyMap[] = {
    {SDLK_BACKSPACE, kMidpBackspace},
    {SDLK_RETURN, kMidpFire},
    {SDLK_KP_ENTER, kMidpFire},
    {SDLK_KP0, '0'},
    {SDLK_KP1, '7'},
    {SDLK_KP2, '8'},
    {SDLK_KP3, '9'},
    {SDLK_KP4, '4'},
    {SDLK_KP5, '5'},
    {SDLK_KP6, '6'},
    {SDLK_KP7, '1'},
    {SDLK_KP8, '2'},
    {SDLK_KP9, '3'},
    {SDLK_KP_DIVIDE, '#'},
    {SDLK_KP_MULTIPLY, '*'},
    {SDLK_UP, kMidpUp},
    {SDLK_DOWN, kMidpDown},
    {SDLK_LEFT, kMidpLeft},
    {SDLK_RIGHT, kMidpRight},
    {SDLK_F1, kMidpSoftLeft},
    {SDLK_F2, kMidpSoftRight},
};

bool g_deviceProfile = false;

}  // namespace

void SetDeviceScancodeProfile(bool enabled) { g_deviceProfile = enabled; }
bool DeviceScancodeProfile() { return g_deviceProfile; }

// With the profile off, or for a scancode without an entry, *sym keeps the caller's value and the
// event still counts.
bool ApplyScancodeKeyMap(uint8_t scancode, int32_t* sym) {
  if (!g_deviceProfile) return true;
  if (scancode == kDroppedScancode) return false;
  for (const KeyPair& p : kScancodeKeyMap) {
    if (p.from == scancode) {
      *sym = p.to;
      break;
    }
  }
  return true;
}

int32_t MapKeysymToMidp(int32_t sym) {
  // Letters fill 2001 to 2026, so SDLK_c gives 2003 and kMidpBackspace follows at 2027.
  if (sym >= SDLK_a && sym <= SDLK_z) return 2001 + (sym - SDLK_a);
  for (const KeyPair& p : kMidpKeyMap) {
    if (p.from == sym) return p.to;
  }
  return sym;
}
