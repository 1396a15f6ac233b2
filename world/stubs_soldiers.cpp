// Stand-ins for operations other parts of the world build; each does the
// least that is safe until the real one lands.
#include "world/entity.h"

bool Entity::tickWeapon(WeaponState*) { return false; }
bool Entity::reloadStep(WeaponState*) { return false; }
void Entity::spawnGrenade(Entity*, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void Entity::spawnHitEffect(Entity*, Entity*, int32_t, int32_t, int32_t, int32_t) {}
void Entity::attachOverheadAnim(Entity*, int32_t) {}
void Entity::updateGunner() {}
void Entity::enterGunnerSuppress() {}
void Entity::gunnerAimAtTarget() {}
