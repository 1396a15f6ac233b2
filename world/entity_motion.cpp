// The velocity routines every behaviour shares.
#include "runtime/log.h"
#include "world/entity.h"

namespace {

// Divisor for directions8 components: an entry of 260 gives an axis the full speed, 130 gives it
// half.
constexpr int32_t kVectorLength = 260;

// directions8[direction]; (0, 0) for a direction outside 0..7, which a
// script command can hand over.
void Direction8(int32_t direction, int32_t* dx, int32_t* dy) {
  *dx = *dy = 0;
  Entity_Statics* s = EntityStatics("Entity: directions8");
  if (!s || !s->directions8) return;
  if (direction < 0 || direction >= s->directions8->ElementCount()) {
    LogError("Entity: no direction %d", direction);
    return;
  }
  Object* row = s->directions8->Elements()[direction];
  if (!row || ClassIndexOf(row) != k_IntArray) return;
  *dx = static_cast<IntArray*>(row)->Get(0);
  *dy = static_cast<IntArray*>(row)->Get(1);
}

}  // namespace

// The velocity drops to zero at once but speed is only halved, toward zero, so 5 leaves 2.
void Entity::stopMoving() {
  vx = vy = 0;
  speed /= 2;
}

// The facing is looked up afresh on each call, so a later change of direction leaves vx and vy as
// they are. A direction without a row stores the speed but yields no velocity.
void Entity::setSpeed(int32_t newSpeed) {
  speed = newSpeed;
  int32_t dx = 0;
  int32_t dy = 0;
  Direction8(direction, &dx, &dy);
  vx = static_cast<int32_t>(static_cast<int64_t>(newSpeed) * dx / kVectorLength);
  vy = static_cast<int32_t>(static_cast<int64_t>(newSpeed) * dy / kVectorLength);
}
