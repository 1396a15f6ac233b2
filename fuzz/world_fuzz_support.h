#pragma once
// The world's statics for a fuzz target that builds a level's entities: the
// library, the tile map, the game and the world bound as roots, with the
// start values a play screen gives them.

#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "fuzz_runtime.h"
#include "game/game_statics.h"
#include "world/entity.h"

namespace fuzz_runtime {

struct WorldStatics : StaticRoots<CvLib_Statics, CvLibPlayer_Statics, cGame_Statics, Entity_Statics> {
  explicit WorldStatics(ObjectManager* manager) : StaticRoots(manager) {
    Get<CvLib_Statics>().frameTimeMs = 41;
    Get<cGame_Statics>().viewWidth = 320;
    Get<cGame_Statics>().viewHeight = 287;
    CvLibPlayer::StaticInit();
    Entity::StaticInit();
  }
};

}  // namespace fuzz_runtime
