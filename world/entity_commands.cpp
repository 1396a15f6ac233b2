// Entity commands: the small fixed set of changes that zones, scripts and
// cinematic tracks make to an entity named by its id.
#include "runtime/local_roots.h"
#include "world/entity.h"

// Applies one command code to an entity, mostly by changing a field or status bit on the spot.
// sendCommand finds the target by id and forwards here, and a throw from activateTrigger passes
// back through both. Fire, arm and disarm check the entity's type and do nothing on other types.
MayThrow<void> Entity::handleCommand(int32_t code, int32_t arg) {
  RT_ENTRY();
  enum : int32_t { S_fire };
  switch (code) {
    case kCommandFire:
      if (type == kTypePickup) {
        setActive(this, arg == 1);
      } else if (type == kTypeTriggerZone) {
        // Cleared before the call, so activateTrigger starts with the zone marked as not fired.
        flags &= ~kFlagFired;
        RT_CALL(S_fire, activateTrigger(), kThrown);
      }
      return {};
    case kCommandArm:
      if (type == kTypeTriggerZone) flags = (flags | kFlagArmed) & ~kFlagFired;
      return {};
    case kCommandDisarm:
      if (type == kTypeTriggerZone) flags &= ~kFlagArmed;
      return {};
    case kCommandShow: statusFlags &= ~kStatusHidden; return {};
    case kCommandHide:
      statusFlags |= kStatusHidden;
      // The show command does not give this active bit back.
      if (type == kTypeSoldier || type == kTypeGunner) statusFlags &= ~kStatusActive;
      return {};
    case kCommandFreeze: statusFlags |= kStatusFrozen; return {};
    case kCommandRelease: statusFlags &= ~kStatusFrozen; return {};
    case kCommandRemove: type = kTypeRemoved; return {};
    case kCommandLayer: layer = arg; return {};
    case kCommandDirection: direction = arg; return {};
    default: return {};
  }
}

// An id that matches no entity is ignored silently.
MayThrow<void> Entity::sendCommand(int32_t id, int32_t code, int32_t arg, int32_t) {
  RT_ENTRY();
  enum : int32_t { S_handle };
  Entity* e = findById(id);
  if (!e) return {};
  LocalRoots<1> roots;
  roots[0] = e;
  RT_CALL(S_handle, e->handleCommand(code, arg), kThrown);
  return {};
}
