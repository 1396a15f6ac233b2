// One number for the whole world's state, so that two runs can be compared
// frame by frame: every field of every entity on the world and zone lists
// (references by the id or the contents they hold), the camera and the
// shared random generator. FNV-1a over the values in list order.
#include "framework/cvlib.h"
#include "game/game_statics.h"
#include "world/entity.h"

namespace {

constexpr uint64_t kOffsetBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kPrime = 0x100000001B3ull;

class Hash {
 public:
  void Add(int64_t v) {
    for (int32_t i = 0; i < 8; ++i) {
      m_h ^= static_cast<uint8_t>(v >> (8 * i));
      m_h *= kPrime;
    }
  }
  void AddObject(const Object* o) {
    if (!o) return Add(-1);
    switch (ClassIndexOf(o)) {
      case k_Entity: return Add(static_cast<const Entity*>(o)->id);
      case k_IntArray: return AddElements(static_cast<const IntArray*>(o));
      case k_ShortArray: return AddElements(static_cast<const ShortArray*>(o));
      case k_ByteArray: return AddElements(static_cast<const ByteArray*>(o));
      case k_CvLibPlayer: {
        const CvLibPlayer* p = static_cast<const CvLibPlayer*>(o);
        for (int64_t v : {int64_t{p->x}, int64_t{p->y}, int64_t{p->flags}, int64_t{p->anim}, int64_t{p->aframe},
                          int64_t{p->time}, int64_t{p->loops}, int64_t{p->done}}) {
          Add(v);
        }
        return;
      }
      default: return Add(ClassIndexOf(o));
    }
  }
  uint64_t value() const { return m_h; }

 private:
  template <class A>
  void AddElements(const A* a) {
    Add(a->ElementCount());
    for (int32_t i = 0; i < a->ElementCount(); ++i) Add(a->Get(i));
  }
  uint64_t m_h = kOffsetBasis;
};

void AddEntity(Hash* h, const Entity* e) {
#define CVL_HASH_REF(type, name) h->AddObject(e->name);
#define CVL_HASH_VALUE(type, name, initial) h->Add(e->name);
  CVL_ENTITY_FIELDS(CVL_HASH_REF, CVL_HASH_VALUE)
#undef CVL_HASH_REF
#undef CVL_HASH_VALUE
}

}  // namespace

uint64_t Entity::worldStateHash() {
  Hash h;
  if (Entity_Statics* s = BoundStatics<Entity_Statics>::Peek()) {
    for (const Entity* e = s->entityList; e; e = e->next) AddEntity(&h, e);
    h.Add(-2);
    for (const Entity* e = s->zoneList; e; e = e->next) AddEntity(&h, e);
    h.Add(s->alertTimer);
    h.Add(s->noiseTimer);
  }
  if (cGame_Statics* g = BoundStatics<cGame_Statics>::Peek()) {
    const Entity* camera = g->backgroundEntity;
    h.Add(camera ? camera->x : 0);
    h.Add(camera ? camera->y : 0);
    h.Add(g->viewX);
    h.Add(g->viewY);
  }
  if (CvLib_Statics* c = BoundStatics<CvLib_Statics>::Peek()) {
    if (const java_util_Random* r = c->random) h.Add(r->State());
  }
  return h.value();
}
