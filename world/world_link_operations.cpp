// The world's side of what the game flow asks of it around saves,
// checkpoints and a level's start: the player's weapons against the stock,
// the checkpoint's place and the camera.
#include "game/game_statics.h"
#include "game/world_link.h"
#include "runtime/local_roots.h"
#include "world/entity.h"

namespace {

constexpr int32_t kGrenadeWeapon = 2;

// Sets *g and *s even when it answers null. A player returned means both statics and the stock are
// there, so callers test only him.
Entity* Player(cGame_Statics** g, Entity_Statics** s, const char* who) {
  *g = GameStatics(who);
  *s = EntityStatics(who);
  return *g && *s && (*s)->ammoStock ? (*g)->player : nullptr;
}

// The grenades' clip and total from the stock; loaded grenades are ready.
void GrenadesFromStock(Entity* player, const IntArray* stock) {
  if (!player->grenades) return;
  const int32_t n = stock->Get(kGrenadeWeapon);
  player->grenades->Set(Entity::kWeaponClip, n);
  player->grenades->Set(Entity::kWeaponTotal, n);
  // With none in stock the empty and out flags stay as they were.
  if (n > 0) {
    player->grenades->Set(Entity::kWeaponClipEmpty, 0);
    player->grenades->Set(Entity::kWeaponOut, 0);
  }
}

void WriteBackCurrentWeapon() {
  cGame_Statics* g;
  Entity_Statics* s;
  Entity* p = Player(&g, &s, "world: write back the weapon");
  if (!p || !p->weapon) return;
  s->ammoStock->Set(p->weapon->Get(Entity::kWeaponId), p->weapon->Get(Entity::kWeaponTotal));
}

void RestoreCheckpointPlayer() {
  cGame_Statics* g;
  Entity_Statics* s;
  Entity* p = Player(&g, &s, "world: checkpoint");
  if (!p) return;
  LocalRoots<1> roots;
  roots[0] = p;
  if (WeaponState* w = p->weapon) {
    const int32_t id = w->Get(Entity::kWeaponId);
    const int32_t stock = s->ammoStock->Get(id);
    // A stock below a full clip becomes the clip: 7 with a clip size of 30 loads 7, while 90
    // leaves the clip's own count as it is.
    if (stock < Entity::weaponInfo(id, Entity::kInfoClipSize)) w->Set(Entity::kWeaponClip, stock);
    w->Set(Entity::kWeaponTotal, stock);
    if (stock <= 0) Entity::cycleWeapon(p);
  }
  GrenadesFromStock(p, s->ammoStock);
  // Without a saved position the player stays where he is, but he still loses his mount and gets
  // the camera.
  if (g->checkpointPosition) {
    p->x = g->checkpointPosition->Get(0);
    p->y = g->checkpointPosition->Get(1);
  }
  g->screenEffect = 0;
  p->mount = nullptr;
  g->cameraTarget = p;
}

void GrenadesFromStockOfPlayer() {
  cGame_Statics* g;
  Entity_Statics* s;
  if (Entity* p = Player(&g, &s, "world: grenades")) GrenadesFromStock(p, s->ammoStock);
}

void RestorePlayerAmmo() {
  Entity::restorePlayerAmmo();
  Entity_Statics* s = EntityStatics("world: the stock's backup");
  if (!s || !s->ammoStock || !s->ammoStockCopy) return;
  // Copied after restorePlayerAmmo, so the backup holds the stock as that call leaves it. The copy
  // needs at least as many entries as the stock, and the valid mark is set once they are all in.
  for (int32_t i = 0; i < s->ammoStock->ElementCount(); ++i) s->ammoStockCopy->Set(i, s->ammoStock->Get(i));
  s->ammoStockCopyValid = 1;
}

// Filled by position, so the order here must follow the members of WorldLink.
constexpr WorldLink kWorldLink = {&WriteBackCurrentWeapon, &RestoreCheckpointPlayer, &GrenadesFromStockOfPlayer,
                                  &RestorePlayerAmmo};

}  // namespace

const WorldLink* Entity::gameLink() { return &kWorldLink; }
