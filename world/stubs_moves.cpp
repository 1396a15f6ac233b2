// Operations of the player's frame that another part of the world builds;
// each does nothing until it lands.
#include "world/entity.h"

int32_t Entity::getCoverSide(int32_t, int32_t) { return -1; }
bool Entity::takeCover() { return false; }
bool Entity::placeIndicatorAhead(int32_t) { return false; }
