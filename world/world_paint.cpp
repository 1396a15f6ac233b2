// Drawing the world: the list walked from the head is the depth order, so
// each entity is drawn over the ones before it. The two target indicators
// are drawn last, on top. Characters may be drawn cut by their terrain.
#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "game/cgame.h"
#include "game/game_statics.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "world/entity.h"

namespace {

// The world area ends above the heads-up display.
constexpr int32_t kWorldBottom = 287;
constexpr int32_t kBaseWidth = 320;
constexpr int32_t kSunkDepth = 30;
constexpr int32_t kOverlayRise = 36;
constexpr int32_t kGunnerCut = 28;
constexpr int32_t kLeftBehindId = 10000;
constexpr int32_t kGunnerHiddenState = 5;
constexpr int32_t kDyingState = 7;
constexpr int32_t kHurtState = 131;
constexpr int32_t kPromptSprite = 26;
constexpr int32_t kPromptDoneAnim = 32;
constexpr int32_t kPromptFrame = 109;
constexpr int32_t kPromptSheet = 9;
constexpr int32_t kParticleSheet = 12;
constexpr int32_t kPointerAnim = 3;
constexpr int32_t kSceneryLevels = 10;
constexpr int32_t kSceneryReachPx = 100;
constexpr int32_t kPointerBit = 0x100;

struct Painting {
  javax_microedition_lcdui_Graphics* g;
  CvLib_Statics* c;
  cGame_Statics* game;
  Entity_Statics* s;
};

// Fills every field and answers true only when all four are there, so the painters use them
// unchecked. Without a current graphics nothing is painted.
bool Begin(Painting* p, const char* who) {
  p->c = CvLibStatics(who);
  p->game = GameStatics(who);
  p->s = EntityStatics(who);
  p->g = p->c ? p->c->currentGraphics : nullptr;
  return p->c && p->game && p->s && p->g;
}

void WorldClip(const Painting& p) { p.g->setClip(0, 0, p.c->screenWidth, kWorldBottom); }
void FullClip(const Painting& p) { p.g->setClip(0, 0, p.c->screenWidth, p.c->screenHeight); }

void Place(CvLibPlayer* player, int32_t x, int32_t y) {
  player->x = x;
  player->y = y;
}

// Advanced by the frame time and rendered at (x, y).
void ShowAnim(const Painting& p, CvLibPlayer* player, int32_t x, int32_t y) {
  if (!player) return;
  Place(player, x, y);
  player->update(p.c->frameTimeMs);
  player->render();
}

// The bounding box of the character's current frame step at its player's
// place: x1, y1, x2, y2 in pixels; false when nothing would be drawn.
bool FrameBox(CvLibPlayer* player, int32_t box[4]) {
  if (!player || !player->sprite || player->anim < 0) return false;
  LocalRoots<1> roots;
  roots[0] = player;
  IntArray* rect = NewIntArray(4);
  if (!rect) return false;
  player->sprite->getAFrameRect(rect, player->anim, player->aframe, player->x, player->y, player->flags);
  for (int32_t i = 0; i < 4; ++i) box[i] = rect->Get(i);
  return box[0] <= box[2] && box[1] <= box[3];
}

// Clip to the box cut at `bottom` and to the world area.
void ClipTo(const Painting& p, const int32_t box[4], int32_t bottom) {
  // The left and top edges pass through unchanged; a box from 300 to 340 on a 320 wide screen gets
  // a clip 20 wide.
  const int32_t right = box[2] < p.c->screenWidth ? box[2] : p.c->screenWidth;
  const int32_t low = bottom < kWorldBottom ? bottom : kWorldBottom;
  p.g->setClip(box[0], box[1], right - box[0], low - box[1]);
}

void PaintHealthBar(const Painting& p, const Entity* e) {
  const int32_t background = e->state == kHurtState ? 0xAA0000 : 0x3333;
  // Health as a share of 1024, multiplied in 64 bits so the product cannot overflow. 60 of 100
  // gives 614: level 2, yellow, and a bar of 614 * 32 / 1024 - 2 = 17 pixels; full health gives
  // 30. Green starts at 768, three quarters, and red lies below 512.
  const int32_t r = e->maxHealth > 0 ? static_cast<int32_t>(static_cast<int64_t>(e->health) * 1024 / e->maxHealth) : 0;
  const int32_t level = r / 256;
  const int32_t colour = level >= 3 ? 0x00FF00 : level == 2 ? 0xFFFF00 : 0xFF0000;
  const int32_t row = p.s->mounted ? e->screenY - 25
                      : (e->posture(false) == 1 || e->posture(true) == 1) ? e->screenY - 40
                                                                           : e->screenY + 8;
  WorldClip(p);
  p.g->setColor(background);
  p.g->fillRect(e->screenX - 16, row, 32, 5);
  p.g->setColor(colour);
  p.g->fillRect(e->screenX - 15, row + 1, r * 32 / 1024 - 2, 3);
  FullClip(p);
}

// The player's own hints drawn with it.
void PaintPlayerHints(const Painting& p, const Entity* e) {
  cGame_Statics* g = p.game;
  if (g->inGameMode == 0 && !e->posture(false) && !e->posture(true) && g->playerIconAnim && g->playerIconMode == 1) {
    ShowAnim(p, g->playerIconAnim, e->screenX, e->screenY);
  }
  // This hint and the next share one player, and this one clears actionDoneHint, so at most one of
  // them is drawn in a pass.
  if (g->playerOverlayOn && !g->cinematicGroupRunning && g->playerHintAnim) {
    g->playerHintAnim->setAnim(7, -1);
    ShowAnim(p, g->playerHintAnim, e->screenX, e->screenY - 40);
    g->actionDoneHint = 0;
  }
  if (g->actionDoneHint && g->playerHintAnim) {
    g->playerHintAnim->setAnim(0, 1);
    ShowAnim(p, g->playerHintAnim, e->screenX, e->screenY - 40);
    g->actionDoneHint = 0;
  }
}

// False when nothing more is drawn for the entity (a cut-off gunner).
bool PaintCharacterBody(const Painting& p, Entity* e) {
  CvLibPlayer* player = e->animPlayer;
  player->flags = e->flags & Entity::kFlagMirrored;
  if (player->sprite) player->sprite->setPalette(p.game->paletteVariant ? 0 : 1);
  Place(player, e->screenX, e->screenY);
  int32_t box[4];
  if (e->posture(false) == 1) {
    // Drawn 30 pixels lower and cut by the same 30, the body sinks while its visible lower edge
    // stays put: a box bottom at 200 moves to 230 and is clipped at 200.
    Place(player, e->screenX, e->screenY + kSunkDepth);
    if (FrameBox(player, box)) {
      ClipTo(p, box, box[3] - kSunkDepth);
      player->render();
    }
    WorldClip(p);
    ShowAnim(p, e->overlayPlayer, e->screenX, e->screenY);
    return true;
  }
  if (e->posture(true) == 1) {
    if (FrameBox(player, box)) {
      // Here the body keeps its place and loses heightOffset pixels from below.
      ClipTo(p, box, box[3] - e->heightOffset);
      player->render();
    }
    WorldClip(p);
    if (CvLibPlayer* overlay = e->overlayPlayer) {
      // Outside deep terrain the overlay sits at the entity's place and is advanced only while he
      // moves. In deep terrain it is not advanced and lies heightOffset - 36 pixels higher: 14 for
      // an offset of 50.
      if (!(e->statusFlags & Entity::kStatusDeepTerrain)) {
        Place(overlay, e->screenX, e->screenY);
        if (e->vx != 0 || e->vy != 0) overlay->update(p.c->frameTimeMs);
      } else {
        Place(overlay, e->screenX, e->screenY - e->heightOffset + kOverlayRise);
      }
      overlay->render();
    }
    return true;
  }
  if (e->type == Entity::kTypeGunner || (e->type == Entity::kTypeSoldier && e->id > kLeftBehindId)) {
    // False here makes PaintCharacter skip the label and the extras too.
    if (!FrameBox(player, box)) return false;
    box[3] -= kGunnerCut;
    if (box[1] > kWorldBottom) return false;
    if (box[3] > kWorldBottom) box[3] = kWorldBottom;
    if (e->type == Entity::kTypeGunner) {
      if (e->state != kGunnerHiddenState) {
        ClipTo(p, box, box[3]);
        player->render();
      }
    } else {
      WorldClip(p);
      player->render();
    }
    e->paintStatusIcon();
    WorldClip(p);
    return true;
  }
  // The body is no longer drawn once the dying animation has ended, but true is answered so the
  // label and extras are still handled.
  if (e->type == Entity::kTypeSoldier && e->state == kDyingState && player->isAnimDone() && e->params &&
      e->params->Get(16) == 1) {
    return true;
  }
  // Painted first, so the body covers the hints where they overlap.
  if (e->id == p.game->playerId) PaintPlayerHints(p, e);
  player->render();
  FullClip(p);
  return true;
}

void PaintCharacter(const Painting& p, Entity* e) {
  // The player is made when the character is first painted and then kept on the entity. Both the
  // entity and the sprite are held as roots because New allocates while they are still needed.
  if (!e->animPlayer) {
    ASprite* sprite = Entity::characterSprite(e->sprite);
    if (!sprite) return;
    LocalRoots<2> roots;
    roots[0] = e;
    roots[1] = sprite;
    CvLibPlayer* player = New<CvLibPlayer>();
    if (!player) return;
    player->_init_(sprite, e->screenX, e->screenY);
    e->animPlayer = player;
    player->setAnim(e->anim, -1);
  }
  if (!PaintCharacterBody(p, e)) return;
  if (e->id == p.game->playerId && !p.game->cinematicGroupRunning) PaintHealthBar(p, e);
  if (e->type != Entity::kTypeSoldier && e->type != Entity::kTypeGunner) return;
  if (Entity::isActive(e->label) && e->labelPlayer) {
    e->updateScreenPosition();
    Place(e->labelPlayer, e->screenX + 12, e->screenY - 50);
    // Switched off before paintCharacterExtras below, which then no longer draws the finished
    // label.
    if (e->labelPlayer->isAnimDone()) Entity::setActive(e->label, false);
  }
  e->paintCharacterExtras();
}

// Whether a type-0 indicator is left out of this pass.
bool IndicatorHidden(const Painting& p, const Entity* e) {
  // The throw indicator shows only while grenadeBlocked is set, the player's target indicator only
  // while indicatorVisible is; other indicators are not hidden here.
  if (e == p.s->throwIndicator && !p.s->grenadeBlocked) return true;
  const Entity* player = p.game->player;
  return player && e == player->targetIndicator && !p.s->indicatorVisible;
}

void PaintAnimated(const Painting& p, Entity* e) {
  CvLibPlayer* player = e->animPlayer;
  if (e->type == Entity::kTypeIndicator) {
    if (IndicatorHidden(p, e)) return;
    if (player && player->anim == kPointerAnim) {
      // The pointer waits until the list is done and indicatorPass is 0, so it lies on top and
      // shrinks once per frame instead of twice.
      if (!p.s->indicatorPass) e->paintIndicatorPointer(e->screenX, e->screenY);
      return;
    }
  }
  if (!player) return;
  if (e->type == Entity::kTypeAnimatedProp && e->params && player->sprite) player->sprite->setPalette(e->params->Get(4));
  // A zone value naming this prop brings up its prompt sprite and hint. The value is then reset,
  // so the prompt lasts only as long as something sets it again.
  if (e->id == p.s->actionZoneValue && e->sprite == kPromptSprite && player->anim != kPromptDoneAnim) {
    if (ASprite* sheet = Entity::levelSprite(Entity::kGameSpriteBase + kPromptSheet)) {
      sheet->paintFrame(p.g, kPromptFrame, e->screenX, e->screenY, 0);
    }
    ShowAnim(p, p.game->actionPromptAnim, e->screenX, e->screenY - 44);
    p.s->actionZoneValue = -20;
  }
  Place(player, e->screenX, e->screenY);
  if (e->type == Entity::kTypeScenery && p.game->levelIndex < kSceneryLevels) {
    const Entity* hero = p.game->player;
    // Positions are 24.8, so the distance is divided by 256 to compare pixels: scenery at 99
    // pixels is drawn, at 100 it is not, and with no player none is.
    if (!hero || cGame::approxDistance(hero->x - e->x, hero->y - e->y) / 256 >= kSceneryReachPx) return;
  }
  player->render();
}

}  // namespace

void Entity::paintAll() {
  Painting p;
  if (!Begin(&p, "Entity::paintAll")) return;
  p.s->indicatorPass = 1;
  for (Entity* e = p.s->entityList; e; e = e->next) e->paint();
  // During the list pass the flag was 1 and pointers held back; it must be 0 again before the two
  // indicators are painted, or their pointers would not show at all.
  p.s->indicatorPass = 0;
  Entity* player = p.game->player;
  if (p.s->indicatorVisible && player && player->targetIndicator) player->targetIndicator->paint();
  if (p.s->grenadeBlocked && p.s->throwIndicator) p.s->throwIndicator->paint();
}

void Entity::paint() {
  Painting p;
  if (!Begin(&p, "Entity::paint")) return;
  LocalRoots<1> roots;
  roots[0] = this;
  // The background is painted wherever the view is; everything else must be unhidden and near the
  // view.
  if (type != kTypeBackground && ((statusFlags & kStatusHidden) || !isNearView())) {
    // A gunner who left his gun still shows his icon over it.
    if (type == kTypeGunner && isNearView()) {
      paintStatusIcon();
      FullClip(p);
    }
    return;
  }
  WorldClip(p);
  switch (type) {
    case kTypeBackground:
      // Black fills what lies right of the first 320 pixels: on a 400 wide screen, a strip of 80.
      // The world clip still ends it above the heads-up display.
      if (p.c->screenWidth > kBaseWidth) {
        p.g->setColor(0);
        p.g->fillRect(kBaseWidth, 0, p.c->screenWidth - kBaseWidth, p.c->screenHeight);
      }
      CvLibPlayer::drawLayer(p.g, 0, 0, -1);
      break;
    case kTypeStaticProp:
      // The this-> is needed: inside this condition plain sprite already names the new local
      // pointer.
      if (ASprite* sprite = levelSprite(this->sprite)) {
        if (params) sprite->setPalette(params->Get(3));
        sprite->paintFrame(p.g, frame, screenX, screenY, 0);
      }
      break;
    case kTypeParticle:
      if (ASprite* sheet = levelSprite(kGameSpriteBase + kParticleSheet)) sheet->paintFrame(p.g, frame, screenX, screenY, 0);
      break;
    case kTypeTriggerZone:
      if (p.game->debugDraw) paintTriggerOutline(this);
      break;
    case kTypePlayer:
      if (mount && p.game->levelIndex < 10) ShowAnim(p, p.game->mountHintAnim, mount->screenX, mount->screenY - 40);
      PaintCharacter(p, this);
      break;
    case kTypeSoldier:
    case kTypeGunner:
      PaintCharacter(p, this);
      break;
    case kTypePickup:
      if (animPlayer) {
        animPlayer->flags = flags;
        Place(animPlayer, screenX, screenY);
        animPlayer->render();
      }
      if (p.s->actionZoneValue == id) {
        p.s->actionZoneValue = -20;
        p.game->actionDoneHint = 1;
      }
      break;
    case kTypeAnimatedProp:
    case kTypeMountableWeapon:
      // With the done animation set, the prop no longer gets the prompt in PaintAnimated. It asks
      // for the done hint instead, which PaintPlayerHints can show the next time the player is
      // painted.
      if (id == p.s->actionZoneValue && this->sprite == kPromptSprite && animPlayer &&
          animPlayer->anim == kPromptDoneAnim) {
        p.game->actionDoneHint = 1;
        p.s->actionZoneValue = -20;
      }
      PaintAnimated(p, this);
      break;
    case kTypeIndicator: case kTypeMine: case kTypeScenery: case kTypeGrenade: case kTypeExplosion:
    case kTypeScorch: case kTypeDebris: case kTypeFallingObject:
      PaintAnimated(p, this);
      break;
    default:
      break;
  }
  FullClip(p);
}

void Entity::paintCharacterExtras() {
  Painting p;
  if (!Begin(&p, "Entity::paintCharacterExtras")) return;
  paintStatusIcon();
  WorldClip(p);
  if (labelPlayer && isActive(label)) {
    labelPlayer->update(p.c->frameTimeMs);
    if (labelPlayer->anim >= 0) labelPlayer->render();
  }
}

// The low byte of direction is the distance of the triangles from the point. Each call draws at
// the present distance and stores four fifths of it: 100, 80, 64 and so on down to 0. True means
// they have closed to 7 pixels or less.
bool Entity::paintIndicatorPointer(int32_t px, int32_t py) {
  Painting p;
  if (!Begin(&p, "Entity::paintIndicatorPointer")) return false;
  const int32_t n = direction & 0xFF;
  // speed holds the pointer's colour; the pointer bit makes one call white, since it is cleared
  // just below.
  p.g->setColor((direction & kPointerBit) ? 0xFFFFFF : speed);
  direction = (direction & ~0xFF & ~kPointerBit) | (n * 4 / 5);
  paintPointerTriangles(px, py, n);
  return n <= 7;
}

void Entity::paintPointerTriangles(int32_t x, int32_t y, int32_t c) {
  CvLib_Statics* lib = CvLibStatics("Entity::paintPointerTriangles");
  javax_microedition_lcdui_Graphics* g = lib ? lib->currentGraphics : nullptr;
  if (!g) return;
  // Each points at (x, y) from c pixels away; 3 pixels deep, 6 wide.
  g->fillTriangle(x, y - c, x - 3, y - c - 3, x + 3, y - c - 3);
  g->fillTriangle(x + c, y, x + c + 3, y - 3, x + c + 3, y + 3);
  g->fillTriangle(x, y + c, x - 3, y + c + 3, x + 3, y + c + 3);
  g->fillTriangle(x - c, y, x - c - 3, y - 3, x - c - 3, y + 3);
}

void Entity::paintTriggerOutline(const Entity* trigger) {
  CvLib_Statics* lib = CvLibStatics("Entity::paintTriggerOutline");
  javax_microedition_lcdui_Graphics* g = lib ? lib->currentGraphics : nullptr;
  if (!g || !trigger || !(trigger->flags & 0x1000) || !trigger->box || !trigger->params) return;
  static constexpr int32_t kColours[] = {0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0x880000, 0xFF00FF,
                                         0,        0,        0x00FFFF, 0xFFFFFF};
  const int32_t kind = trigger->params->Get(0);
  // Kinds outside 0 to 9 are outlined in black. The box is 24.8, so its sides are divided by 256
  // to give pixels.
  g->setColor(kind >= 0 && kind < 10 ? kColours[kind] : 0);
  const IntArray* b = trigger->box;
  g->drawRect(trigger->screenX, trigger->screenY, (b->Get(2) - b->Get(0)) / 256, (b->Get(3) - b->Get(1)) / 256);
}

int32_t Entity::frameWidthOfAnim() const {
  ASprite* s = levelSprite(sprite);
  if (!s || !s->frameBounds) return 0;
  // Anims are taken in fours: clearing the low two bits turns 14 into 12, whose first step is
  // measured. The bounds hold four values per frame and the third is read: frame 5 gives entry 22.
  const int32_t frameShown = s->getAFrameFrame(anim & ~3, 0);
  return s->frameBounds->Get(frameShown * 4 + 2);
}
