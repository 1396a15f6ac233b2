// Collision boxes by type and the swept box test. Boxes are int[4]
// {x1, y1, x2, y2} in 24.8 world units; the swept test works in 16.16 with
// 64-bit intermediates, so a gap of any size cannot wrap.
#include <algorithm>

#include "framework/asprite.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "world/entity.h"
#include "game/game_statics.h"

namespace {

constexpr int64_t kWholeStep = 0x10000;
// The contact is reported one pixel and 4/256 early in the direction of travel.
constexpr int64_t kContactWidening = 260;
constexpr int32_t kBoxLength = 4;
// Sprite sets whose props take the player's fixed box.
constexpr int32_t kCarriedPropSpriteA = 26;
constexpr int32_t kCarriedPropSpriteB = 3;
// A static prop on this sprite keeps its box.
constexpr int32_t kBoxlessPropSprite = 24;
constexpr int32_t kSoldierSprite = 1;
constexpr int32_t kSoldierHalfBox = 2048;
constexpr int32_t kEffectSprite = 8;

ASprite* AsSprite(Object* o) { return o && ClassIndexOf(o) == k_ASprite ? static_cast<ASprite*>(o) : nullptr; }

ASprite* TableSprite(ObjectArray* table, int32_t index) {
  if (!table || index < 0 || index >= table->ElementCount()) return nullptr;
  return AsSprite(table->Elements()[index]);
}

// One axis of the swept test; false when the mover can never meet the
// obstacle on it.
bool SweepAxis(int64_t a1, int64_t a2, int64_t b1, int64_t b2, int64_t v, int64_t* enter, int64_t* exit) {
  if (v == 0) return !(a1 >= b2 || b1 >= a2);
  const int64_t s = v >= 1 ? kContactWidening : -kContactWidening;
  const int64_t t1 = (a1 - s - b2) * 65536 / v;
  const int64_t t2 = (a2 - s - b1) * 65536 / v;
  *exit = std::min(std::max(t1, t2), *exit);
  *enter = std::max(std::min(t1, t2), *enter);
  return *enter <= *exit;
}

// The first collision rectangle of a frame (x, y, w, h); false without one.
bool FirstRect(const ASprite* sprite, int32_t frame, int32_t rect[4]) {
  if (!sprite || !sprite->frameRects || !sprite->frameRectStart) return false;
  const ShortArray* starts = sprite->frameRectStart;
  if (frame < 0 || frame + 1 >= starts->ElementCount()) return false;
  const int32_t first = starts->Get(frame);
  if (starts->Get(frame + 1) <= first || (first + 1) * 4 > sprite->frameRects->ElementCount()) return false;
  for (int32_t i = 0; i < 4; ++i) rect[i] = sprite->frameRects->Get(first * 4 + i);
  return true;
}

void SetBox(IntArray* box, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  box->Set(0, x1);
  box->Set(1, y1);
  box->Set(2, x2);
  box->Set(3, y2);
}

// box = position + rectangle (x, y, w, h) in pixels; x2 and y2 are measured
// from the new x1 and y1.
void BoxFromRect(IntArray* box, const Entity* e, const int32_t rect[4]) {
  const int32_t x1 = e->x + rect[0] * 256;
  const int32_t y1 = e->y + rect[1] * 256;
  SetBox(box, x1, y1, x1 + rect[2] * 256, y1 + rect[3] * 256);
}

// The bounding box of the animation player's current frame step on sprite,
// mirrored by the entity's flags, offset by the position.
void BoxFromFrameStep(IntArray* box, const Entity* e, ASprite* sprite) {
  const CvLibPlayer* player = e->animPlayer;
  if (!sprite || !player || player->anim < 0) return;
  IntArray* rect = NewIntArray(kBoxLength);
  if (!rect) return;
  sprite->getAFrameRect(rect, player->anim, player->aframe, 0, 0, e->flags);
  if (rect->Get(0) > rect->Get(2) || rect->Get(1) > rect->Get(3)) return;  // nothing painted
  SetBox(box, e->x + rect->Get(0) * 256, e->y + rect->Get(1) * 256, e->x + rect->Get(2) * 256,
         e->y + rect->Get(3) * 256);
}

}  // namespace

ASprite* Entity::levelSprite(int32_t number) {
  if (number >= kGameSpriteBase) {
    cGame_Statics* g = GameStatics("Entity::levelSprite");
    return g ? TableSprite(g->spriteTable, number - kGameSpriteBase) : nullptr;
  }
  Entity_Statics* s = EntityStatics("Entity::levelSprite");
  return s ? TableSprite(s->levelSprites, number) : nullptr;
}

ASprite* Entity::characterSprite(int32_t number) {
  Entity_Statics* s = EntityStatics("Entity::characterSprite");
  return s ? TableSprite(s->characterSprites, number) : nullptr;
}

int32_t Entity::sweptBoxTest(const IntArray* obstacle, const IntArray* mover, const IntArray* velocity) {
  if (!obstacle || !mover || !velocity) return -1;
  int64_t enter = 0;
  int64_t exit = kWholeStep;
  if (!SweepAxis(obstacle->Get(0), obstacle->Get(2), mover->Get(0), mover->Get(2), velocity->Get(0), &enter, &exit))
    return -1;
  if (!SweepAxis(obstacle->Get(1), obstacle->Get(3), mover->Get(1), mover->Get(3), velocity->Get(1), &enter, &exit))
    return -1;
  return static_cast<int32_t>(static_cast<uint32_t>(enter) >> 8);
}

IntArray* Entity::getCollisionBox() {
  const bool fixed =
      type == kTypePlayer ||
      (type == kTypeAnimatedProp && (sprite == kCarriedPropSpriteA || sprite == kCarriedPropSpriteB));
  if (!fixed) return box;
  Entity_Statics* s = EntityStatics("Entity::getCollisionBox");
  if (!s || !s->playerBox || !fixedBox) return box;
  const IntArray* p = s->playerBox;
  SetBox(fixedBox, x + p->Get(0), y + p->Get(1), x + p->Get(2), y + p->Get(3));
  return fixedBox;
}

IntArray* Entity::updateCollisionBox() {
  if (sprite == -1) return box;
  // Rooted through the allocations below: the box and the frame rectangle.
  LocalRoots<1> roots;
  roots[0] = this;
  if (!box) {
    IntArray* made = NewIntArray(kBoxLength);
    if (!made) return nullptr;
    box = made;
  }
  int32_t rect[4];
  switch (type) {
    case kTypeStaticProp:
      if (sprite != kBoxlessPropSprite && FirstRect(levelSprite(sprite), frame, rect)) {
        if (rect[2] == 0 || rect[3] == 0) {
          SetBox(box, 0, 0, 0, 0);
        } else {
          BoxFromRect(box, this, rect);
        }
      }
      break;
    case kTypePlayer:
    case kTypeGunner:
      BoxFromFrameStep(box, this, characterSprite(sprite));
      break;
    case kTypeSoldier:
      if (characterSprite(kSoldierSprite)) {
        SetBox(box, x - kSoldierHalfBox, y - kSoldierHalfBox, x + kSoldierHalfBox, y + kSoldierHalfBox);
      }
      break;
    case kTypeMountableWeapon:
    case kTypePickup: {
      ASprite* level = levelSprite(sprite);
      if (level && animPlayer && animPlayer->anim >= 0 &&
          FirstRect(level, level->getAFrameFrame(animPlayer->anim, animPlayer->aframe), rect)) {
        BoxFromRect(box, this, rect);
      }
      break;
    }
    case kTypeExplosion:
    case kTypeScorch:
      BoxFromFrameStep(box, this, levelSprite(kGameSpriteBase + kEffectSprite));
      break;
    default:
      break;
  }
  return box;
}
