// Operations of other parts of the world that the cinematics call, as
// no-ops until those parts land.
#include "world/entity.h"

void Entity::leaveScope() {}
