#pragma once
// What the spawners of grenades, explosions and effects share: an entity
// made through the factory from a record built in memory, and an animation
// restarted to play once.
#include <initializer_list>

#include "framework/cvlib.h"
#include "world/entity.h"

namespace effect_records {

// The factory's entity from these record values; null when the heap had
// no room.
inline Entity* Spawn(std::initializer_list<int32_t> values) {
  IntArray* record = NewIntArray(static_cast<int32_t>(values.size()));
  if (!record) return nullptr;
  int32_t i = 0;
  for (int32_t v : values) record->Set(i++, v);
  return Entity::createEntity(record);
}

// From its first frame step, whatever it played before.
inline void PlayOnce(CvLibPlayer* p, int32_t anim) {
  if (!p) return;
  p->anim = anim;
  p->aframe = 0;
  p->time = 0;
  p->loops = 0;
  p->done = 0;
}

// The shared generator's random(n): |nextInt| mod n.
inline int32_t Random(int32_t n) { return CvLib::randomRange(0, n); }

}  // namespace effect_records
