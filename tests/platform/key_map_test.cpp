/*
 * Checks two key translations against tables: keysyms to the platform's key codes, and device
 * scancodes to keysyms. The scancode step rewrites the keysym in place and says whether the key is
 * delivered at all. It depends on a profile switch that outlives the call, so the test sets the
 * switch before each pass over the table and leaves it off at the end.
 */
#include "platform/shell/key_map.h"

#include <SDL/SDL_keysym.h>
#include <gtest/gtest.h>

namespace {

struct MidpCase {
  int32_t sym;
  int32_t code;
};

TEST(KeyMap, KeysymsTranslateToPlatformCodes) {
  // Letters count up from 2001: SDLK_m is 12 after SDLK_a, which gives 2013. Backspace follows z
  // with 2027. Return and the keypad's Enter share one code.
  const MidpCase cases[] = {
      {SDLK_0, '0'},          {SDLK_5, '5'},           {SDLK_9, '9'},
      {SDLK_ASTERISK, '*'},   {SDLK_HASH, '#'},        {SDLK_UP, -1},
      {SDLK_DOWN, -2},        {SDLK_LEFT, -3},         {SDLK_RIGHT, -4},
      {SDLK_RETURN, -5},      {SDLK_KP_ENTER, -5},     {SDLK_F1, -6},
      {SDLK_F2, -7},          {SDLK_a, 2001},          {SDLK_m, 2013},
      {SDLK_z, 2026},         {SDLK_BACKSPACE, 2027},  {SDLK_KP0, '0'},
      // keypad rows exchanged to the phone layout
      {SDLK_KP1, '7'},        {SDLK_KP2, '8'},         {SDLK_KP3, '9'},
      {SDLK_KP4, '4'},        {SDLK_KP5, '5'},         {SDLK_KP6, '6'},
      {SDLK_KP7, '1'},        {SDLK_KP8, '2'},         {SDLK_KP9, '3'},
      {SDLK_KP_DIVIDE, '#'},  {SDLK_KP_MULTIPLY, '*'},
      // unmapped keys pass their keysym
      {SDLK_ESCAPE, 27},      {SDLK_F11, 292},         {SDLK_F3, 284},
      {SDLK_F4, 285},         {SDLK_SPACE, 32},        {SDLK_TAB, 9},
      {SDLK_LSHIFT, 304},     {SDLK_KP_PLUS, 270},     {SDLK_HOME, 278},
  };
  for (const MidpCase& c : cases) {
    EXPECT_EQ(MapKeysymToMidp(c.sym), c.code) << "keysym " << c.sym;
  }
}

// When delivered is false the key is dropped, and symOut is not compared in the device pass.
struct ScancodeCase {
  uint8_t scancode;
  int32_t symIn;
  bool delivered;
  int32_t symOut;
};

TEST(KeyMap, DeviceScancodesRemapOnlyWithTheDeviceProfile) {
  const ScancodeCase device[] = {
      {17, SDLK_a, true, SDLK_KP_DIVIDE}, {18, SDLK_a, true, SDLK_KP2},
      {19, SDLK_a, true, SDLK_KP4},       {20, SDLK_a, true, SDLK_KP7},
      {21, SDLK_a, true, SDLK_KP5},       {22, SDLK_a, true, SDLK_KP6},
      {33, SDLK_a, true, SDLK_KP8},       {34, SDLK_a, true, SDLK_KP_MULTIPLY},
      {35, SDLK_a, true, SDLK_KP9},       {37, SDLK_a, true, SDLK_KP3},
      {39, SDLK_a, true, SDLK_KP1},       {54, SDLK_a, true, SDLK_RETURN},
      {106, SDLK_a, true, SDLK_DOWN},     {108, SDLK_a, true, SDLK_UP},
      {109, SDLK_a, true, SDLK_LEFT},     {111, SDLK_a, true, SDLK_RIGHT},
      {30, SDLK_u, false, SDLK_u},        {40, SDLK_b, true, SDLK_b},
  };
  SetDeviceScancodeProfile(true);
  for (const ScancodeCase& c : device) {
    // A fresh copy for each call, because the function writes its result over its input.
    int32_t sym = c.symIn;
    // The cast prints the scancode as a number; a uint8_t would be printed as a character.
    EXPECT_EQ(ApplyScancodeKeyMap(c.scancode, &sym), c.delivered) << int(c.scancode);
    if (c.delivered) {
      EXPECT_EQ(sym, c.symOut) << int(c.scancode);
    }
  }
  // On a desktop keyboard the same numbers are other keys: 30 is 'u', 111 is Up.
  SetDeviceScancodeProfile(false);
  // The same table with the profile off: every key is delivered with its keysym unchanged,
  // including 30, which the device profile drops.
  for (const ScancodeCase& c : device) {
    int32_t sym = c.symIn;
    EXPECT_TRUE(ApplyScancodeKeyMap(c.scancode, &sym));
    EXPECT_EQ(sym, c.symIn);
  }
}

}  // namespace
