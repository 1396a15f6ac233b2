// The script's weapon commands: rounds given as an item with the notice of
// how many, the shop (poor or full answered by a dialogue), and the scope
// shot a scene arms, whose hit or miss the scope reports back.
#include "game/weapon_script_commands.h"

#include "classlib/support/string_constant_lookup.h"
#include "game/cgame.h"
#include "game/script_commands.h"
#include "game/widgets.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/string_buffer.h"
#include "string_constant_names.h"
#include "text_names.h"
#include "world/entity.h"

namespace weapon_commands {
namespace {

constexpr int32_t kGrenadeWeapon = 2;
constexpr int32_t kRifle = 5;
constexpr int32_t kScopeGun = 8;
constexpr int32_t kShells = 10;
constexpr int32_t kBelt = 11;
constexpr int32_t kScopeActive = 21;
constexpr int32_t kScopeRequested = 22;
// In the world's 24.8 units, 10240 / 256 = 40 whole units. It is subtracted from the player's y,
// and y grows downwards, so the crosshair starts above that point.
constexpr int32_t kScopeLift = 10240;
constexpr int32_t kRestAnim = 1;
constexpr int32_t kForever = -1;
constexpr int32_t kOpGiveItem = 133;
constexpr int32_t kItemHealthUpgrade = 99;
// The shop's answers: too poor, and the stock already full.
constexpr int32_t kPoorDialogue = -100;
constexpr int32_t kFullDialogue = -101;
// Save byte of the shop's article 0 and 1.
constexpr int32_t kArticleByte = 58;

// article is the number Buy is called with. weapon also selects the stock entry and the maximum
// that decide whether there is room, and amount is what the give command receives.
struct Article {
  int32_t article, price, weapon, amount;
};
// Rounds of a weapon, bought while its stock has room.
constexpr Article kRounds[] = {{2, 50, kRifle, 100}, {3, 75, kGrenadeWeapon, 1}, {4, 100, kScopeGun, 5}};
constexpr int32_t kPlainPrice = 50;
constexpr int32_t kUpgradePrice = 100;
constexpr int32_t kUpgradeArticle = 6;

// The notice's text for the weapon the rounds are for.
int32_t AmmunitionText(int32_t weapon) {
  switch (weapon) {
    case kGrenadeWeapon: return kText_AmmoGrenades;
    case kRifle: return kText_AmmoSidearm;
    case kScopeGun: return kText_AmmoRifle;
    case kShells: return kText_AmmoShells;
    case kBelt: return kText_AmmoBelt;
    default: return kText_AmmoOther;
  }
}

// "Rounds +12".
String* Notice(int32_t weapon, int32_t added) {
  StringBuffer* sb = New<StringBuffer>();
  if (!sb) return nullptr;
  LocalRoots<1> roots;
  // The builder is reachable only from this function, so it is rooted before _init_ and the
  // appends, which may allocate and so start a collection.
  roots[0] = sb;
  sb->_init_();
  sb->append_String(TextOrFallback(AmmunitionText(weapon)));
  sb->append_String(LibraryStringConstant(kStr_AmmoNoticeSeparator));
  sb->append_int(added);
  return sb->toString();
}

MayThrow<void> Say(int32_t dialogue) { return cGame::executeScriptCommand(kOpShowDialogue, dialogue, -1, 0, -1); }

// A missing stock table counts as zero rounds, so Buy then sees room for any weapon whose maximum
// is above zero.
int32_t Stock(const cGame_Statics* g, int32_t weapon) { return g->weaponStock ? g->weaponStock->Get(weapon) : 0; }

}  // namespace

MayThrow<void> GiveAmmunition(cGame_Statics* g, int32_t amount, int32_t weapon) {
  Entity* p = g->player;
  if (!p) return {};
  // Grenades have a state of their own; rounds for any other id go through p->weapon, whichever
  // weapon that holds. That is why the id is passed to addAmmo beside the state.
  WeaponState* state = weapon == kGrenadeWeapon ? p->grenades : p->weapon;
  const int32_t added = Entity::addAmmo(state, amount, weapon);
  // The notice shows what addAmmo returned, not the amount asked for. noticeText becomes null when
  // the builder cannot be allocated.
  g->noticeText = Notice(weapon, added);
  return {};
}

void ArmScopeShot(cGame_Statics* g, int32_t target, int32_t hitCinematic, int32_t missCinematic) {
  Entity_Statics* s = EntityStatics("script: scope shot");
  Entity* p = g->player;
  // Everything needed is tested before the first write, so a missing player or crosshair leaves
  // neither the pending flag nor the scene's target and cinematics changed.
  if (!s || !p || !p->params || !s->crosshair) return;
  LocalRoots<1> roots;
  roots[0] = p;
  s->scopeShotPending = 1;
  p->params->Set(kScopeActive, 1);
  p->params->Set(kScopeRequested, 0);
  // The crosshair must be set before updateCrosshairView, because its two values are read back as
  // that call's arguments.
  s->crosshair->Set(0, p->x);
  s->crosshair->Set(1, p->y - kScopeLift);
  Entity::updateCrosshairView(p, s->crosshair->Get(0), s->crosshair->Get(1));
  p->stopMoving();
  p->setDirectionalAnim(kRestAnim, kForever);
  g->scopeShotTarget = target;
  g->scopeShotHitCinematic = hitCinematic;
  g->scopeShotMissCinematic = missCinematic;
  Entity::addAmmo(p->weapon, 1, kScopeGun);
}

MayThrow<void> LeaveScopeKeepingCamera(cGame_Statics* g) {
  // The lock is set before the scope is left, and also when there is no player to leave it.
  g->cameraLocked = 1;
  if (!g->player) return {};
  return Entity::leaveScope(g->player);
}

MayThrow<void> Buy(cGame_Statics* g, int32_t article) {
  RT_ENTRY();
  enum : int32_t { S_say, S_give };
  Entity* p = g->player;
  // The weapon in hand keeps its own total, which the stock table may not have yet. Writing it
  // back first lets the room test below count the current rounds.
  if (p && p->weapon && g->weaponStock) {
    g->weaponStock->Set(p->weapon->Get(Entity::kWeaponId), p->weapon->Get(Entity::kWeaponTotal));
  }
  // Both articles cost 50 and share one save byte, which records the outcome of the latest
  // attempt: 1 when paid, 0 when the player was too poor. The byte is written before the dialogue
  // runs.
  if (article == 0 || article == 1) {
    const bool paid = g->currency >= kPlainPrice;
    if (paid) g->currency -= kPlainPrice;
    if (g->SaveRecord) g->SaveRecord->Set(kArticleByte, paid ? 1 : 0);
    if (!paid) RT_CALL(S_say, Say(kPoorDialogue), kThrown);
    return {};
  }
  // The upgrade has no stock to compare with, so money alone decides. It goes out through the same
  // command as ammunition, with an item number in place of a weapon id.
  if (article == kUpgradeArticle) {
    if (g->currency < kUpgradePrice) {
      RT_CALL(S_say, Say(kPoorDialogue), kThrown);
      return {};
    }
    g->currency -= kUpgradePrice;
    RT_CALL(S_give, cGame::executeScriptCommand(kOpGiveItem, 0, kItemHealthUpgrade, 0, -1), kThrown);
    return {};
  }
  for (const Article& a : kRounds) {
    if (a.article != article) continue;
    const bool room = Stock(g, a.weapon) < Entity::weaponInfo(a.weapon, Entity::kInfoMaximum);
    // A full stock is answered before a lack of money: without room the dialogue is -101 even if
    // the player is also too poor. With room and 80 in currency, article 3 leaves 5 and gives 1
    // round of weapon 2.
    if (!room || g->currency < a.price) {
      RT_CALL(S_say, Say(room ? kPoorDialogue : kFullDialogue), kThrown);
      return {};
    }
    g->currency -= a.price;
    RT_CALL(S_give, cGame::executeScriptCommand(kOpGiveItem, a.amount, a.weapon, 0, -1), kThrown);
    return {};
  }
  return {};
}

}  // namespace weapon_commands
