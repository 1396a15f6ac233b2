// Operations of other parts of the world that grenades and explosions call,
// as safe no-ops until their own code lands.
#include "world/entity.h"

void Entity::avoidGrenade(Entity*, Entity*) {}

void Entity::setAiState(Entity*, int32_t) {}
