#pragma once
// The answers of the stand-ins in stubs_gunners.cpp. All false: the stand-ins
// do nothing, as the game runs until the parts they stand for land. Tests set
// them to drive the gunner through his states.
#include <cstdint>

struct GunnerStubAnswers {
  bool perceives = false;  // perceivePlayer: the player seen (detected = 1)
  bool hears = false;      // hearsNoise
  bool fires = false;      // decideFire
  bool bursts = false;     // fireBurst
  bool reloads = false;    // reloadStep completes
  int32_t lastOverheadAnim = -99;
  int32_t decideFireCalls = 0;
  int32_t leaveScopeCalls = 0;
};

GunnerStubAnswers& GunnerStubs();
