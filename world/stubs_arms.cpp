// Operations of other parts of the world that the weapons call, as the
// smallest safe no-ops until those parts land.
#include "world/entity.h"

void Entity::spawnGrenade(Entity*, int32_t, int32_t, int32_t, int32_t, int32_t) {}

void Entity::spawnHitEffect(Entity*, Entity*, int32_t, int32_t, int32_t, int32_t) {}
