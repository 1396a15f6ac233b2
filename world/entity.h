#pragma once
// Entity (class 101): every object of the game world is one record of this
// class, and its `type` selects the behaviour. All live entities sit on one
// doubly linked list, sorted by a depth key, that is both the update order
// and the back-to-front draw order; trigger zones of kind 10 sit on a second
// list of their own.
//
// The fields are one list (CVL_ENTITY_FIELDS) from which the members, their
// first values and the collector's reference-field table are all made, so a
// reference field cannot be declared without being registered. Fields that
// nothing in the world reads after the constructor are left out.
//
// The class is laid out per component like its statics: entity_list.cpp (the
// record and the lists), entity_tables.cpp (the static initialiser),
// entity_geometry.cpp and entity_predicates.cpp (the shared helper routines).

#include <cstdint>

#include "classlib/java_lang/class_statics.h"
#include "framework/cvlib_player.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/interface.h"
#include "runtime/object.h"
#include "runtime/reference_fields.h"

// A carried weapon: int[10] (id, clip, total, flags, timers, HUD shortfalls).
using WeaponState = IntArray;

// REF(type, name) for references, VALUE(type, name, first value) for scalars,
// in the record's order.
#define CVL_ENTITY_FIELDS(REF, VALUE)                                                      \
  REF(Entity, next)                /* toward the front of the picture */                   \
  REF(Entity, prev)                                                                        \
  VALUE(int32_t, type, -1)         /* EntityType */                                        \
  VALUE(int32_t, id, 0)                                                                    \
  VALUE(int32_t, flags, 0)         /* EntityFlags */                                       \
  VALUE(int32_t, x, 0)             /* 24.8 world units */                                  \
  VALUE(int32_t, y, 0)             /* characters: the feet */                              \
  VALUE(int32_t, layer, 0)                                                                 \
  VALUE(int32_t, screenX, 0)                                                               \
  VALUE(int32_t, screenY, 0)                                                               \
  VALUE(int32_t, lastX, -1)        /* at the last re-sort */                               \
  VALUE(int32_t, lastY, -1)                                                                \
  REF(IntArray, box)               /* x1, y1, x2, y2 (24.8); made when first needed */     \
  REF(IntArray, params)            /* per type */                                          \
  REF(IntArray, zoneRect)          /* kind-10 zone, pixels */                              \
  VALUE(int32_t, depthBias, 0)                                                             \
  VALUE(int32_t, sprite, -1)                                                               \
  VALUE(int32_t, frame, 0)                                                                 \
  VALUE(int32_t, anim, 0)                                                                  \
  VALUE(int32_t, variant, 0)       /* palette group (tens), palette (units) */             \
  REF(CvLibPlayer, animPlayer)                                                             \
  VALUE(int32_t, direction, 0)     /* 0..7; 0..31 for a gunner */                          \
  VALUE(int32_t, vx, 0)                                                                    \
  VALUE(int32_t, vy, 0)                                                                    \
  VALUE(int32_t, speed, 0)         /* target indicator: its current colour */              \
  VALUE(int32_t, state, 0)                                                                 \
  VALUE(int32_t, health, 0)                                                                \
  VALUE(int32_t, maxHealth, 0)     /* target indicator: the pulse's high colour */         \
  REF(Entity, owner)                                                                       \
  VALUE(int8_t, targetFlags, 0)                                                            \
  VALUE(int32_t, plane, 0)         /* target indicator: the pulse's low colour */          \
  VALUE(int16_t, statusFlags, 0)   /* StatusFlags */                                       \
  VALUE(int32_t, heightOffset, 0)                                                          \
  VALUE(int32_t, hitChance, 0)     /* target indicator: the pulse's colour step */         \
  REF(WeaponState, weapon)                                                                 \
  REF(WeaponState, grenades)                                                               \
  REF(Entity, target)                                                                      \
  REF(Entity, targetIndicator)                                                             \
  REF(Entity, mountInUse)          /* never set; cleared with mount */                     \
  REF(Entity, mount)                                                                       \
  REF(IntArray, coverRect)                                                                 \
  VALUE(int32_t, behaviour, 0)     /* BehaviourBits */                                     \
  REF(WeaponState, npcWeapon)                                                              \
  REF(WeaponState, primaryWeapon)                                                          \
  REF(WeaponState, secondaryWeapon)                                                        \
  REF(IntArray, firingSpot)                                                                \
  REF(Entity, route)                                                                       \
  REF(Entity, label)                                                                       \
  REF(CvLibPlayer, labelPlayer)                                                            \
  REF(CvLibPlayer, overlayPlayer)                                                          \
  VALUE(int32_t, combatKind, 0)                                                            \
  REF(ShortArray, waypointIds)                                                             \
  REF(ByteArray, routeDirections)                                                          \
  REF(ByteArray, routePauses)                                                              \
  VALUE(int32_t, waypointIndex, 0)                                                         \
  VALUE(int32_t, routeStep, 0)                                                             \
  VALUE(int32_t, animTick, 0)                                                              \
  VALUE(int32_t, routeWait, 0)                                                             \
  REF(Entity, waypoint)                                                                    \
  VALUE(int32_t, routeBaseDirection, 0)                                                    \
  VALUE(int32_t, invulnerable, 0)                                                          \
  VALUE(int32_t, lastDamage, 0)                                                            \
  VALUE(int32_t, grenadeTick, 0)                                                           \
  VALUE(int32_t, shotTick, 0)                                                              \
  VALUE(int32_t, accuracy, 0)                                                              \
  REF(Entity, seenTarget)                                                                  \
  REF(Entity, searchTarget)                                                                \
  VALUE(int32_t, aiPhase, 0)                                                               \
  VALUE(int32_t, detected, -1)                                                             \
  REF(Entity, aiTarget)                                                                    \
  REF(Entity, coverTarget)                                                                 \
  REF(Entity, visibleTarget)                                                               \
  VALUE(int32_t, coverHits, 0)                                                             \
  VALUE(int32_t, stateTick, 0)                                                             \
  REF(IntArray, pathFollower)                                                              \
  REF(IntArray, path)                                                                      \
  VALUE(int8_t, directionCount, 1)                                                         \
  VALUE(int32_t, pathRetryTick, -1)                                                        \
  VALUE(int32_t, guardTick, 0)                                                             \
  VALUE(int32_t, weaponTick, 0)                                                            \
  REF(IntArray, movePoint)                                                                 \
  REF(IntArray, fixedBox)                                                                  \
  REF(IntArray, sweepBox)                                                                  \
  /* Which list holds the entity (kOnNoList, kOnEntityList, kOnZoneList): */               \
  /* an unlink of an entity that is on none changes nothing. */                           \
  VALUE(int8_t, onList, 0)

class Entity : public Object {
 public:
  static constexpr int16_t kClassIndex = k_Entity;

  // EntityType codes.
  static constexpr int32_t kTypeIndicator = 0;
  static constexpr int32_t kTypeStaticProp = 1;
  static constexpr int32_t kTypeAnimatedProp = 2;
  static constexpr int32_t kTypeBackground = 3;
  static constexpr int32_t kTypeTriggerZone = 4;
  static constexpr int32_t kTypePlayer = 5;
  static constexpr int32_t kTypeSoldier = 6;
  static constexpr int32_t kTypeMountableWeapon = 7;
  static constexpr int32_t kTypeTargetPoint = 9;
  static constexpr int32_t kTypeWaypoint = 10;
  static constexpr int32_t kTypeGunner = 11;
  static constexpr int32_t kTypePickup = 12;
  static constexpr int32_t kTypeMine = 13;
  static constexpr int32_t kTypeScenery = 16;
  // Tested by collision and targeting, never created.
  static constexpr int32_t kTypeCode8 = 8;
  static constexpr int32_t kTypeCode14 = 14;
  static constexpr int32_t kTypeCode17 = 17;
  static constexpr int32_t kTypeRemoved = -1;
  static constexpr int32_t kTypePlaceholder = -2;
  static constexpr int32_t kTypeGrenade = -4;
  static constexpr int32_t kTypeExplosion = -5;
  static constexpr int32_t kTypeScorch = -6;
  static constexpr int32_t kTypeDebris = -100;
  static constexpr int32_t kTypeParticle = -101;
  static constexpr int32_t kTypeFallingObject = -102;

  // EntityFlags.
  static constexpr int32_t kFlagMirrored = 0x0001;
  static constexpr int32_t kFlagArmed = 0x1000;
  static constexpr int32_t kFlagOneShot = 0x2000;
  static constexpr int32_t kFlagFired = 0x4000;
  static constexpr int32_t kFlagKnockedBack = 0x20000;

  // StatusFlags.
  static constexpr int16_t kStatusHidden = 0x0001;
  static constexpr int16_t kStatusFrozen = 0x0002;
  static constexpr int16_t kStatusActive = 0x0008;
  static constexpr int16_t kStatusHit = 0x0010;
  static constexpr int16_t kStatusDeepTerrain = 0x0040;
  static constexpr int16_t kStatusAimBlocked = 0x0080;
  static constexpr int16_t kStatusScorchOrWarned = 0x0100;
  static constexpr int16_t kStatusScriptedMove = 0x0200;
  static constexpr int16_t kStatusPatrolForward = 0x0400;
  static constexpr int16_t kStatusStepsForward = 0x0800;
  static constexpr int16_t kStatusAiHalted = 0x1000;
  static constexpr int16_t kStatusAlerted = 0x2000;

  // targetFlags.
  static constexpr int8_t kTargetPickable = 0x02;
  static constexpr int8_t kTargetDead = 0x10;

  // BehaviourBits.
  static constexpr int32_t kBehaviourPursuer = 1;
  static constexpr int32_t kBehaviourRepositions = 2;
  static constexpr int32_t kBehaviourCover = 4;
  static constexpr int32_t kBehaviourGrenades = 8;
  static constexpr int32_t kBehaviourStorms = 16;
  static constexpr int32_t kBehaviourGuard = 32;

  // params entries.
  static constexpr int32_t kSoldierInCover = 11;
  // Terrain postures: shallow and deep, the player's and the soldiers'.
  static constexpr int32_t kPlayerShallow = 23;
  static constexpr int32_t kPlayerDeep = 24;
  static constexpr int32_t kSoldierShallow = 11;
  static constexpr int32_t kSoldierDeep = 12;

  // Level sprite numbers from here on name the game's fixed sprites.
  static constexpr int32_t kGameSpriteBase = 0x10000000;

  // onList.
  static constexpr int8_t kOnNoList = 0;
  static constexpr int8_t kOnEntityList = 1;
  static constexpr int8_t kOnZoneList = 2;

  // WeaponState elements.
  static constexpr int32_t kWeaponId = 0;
  static constexpr int32_t kWeaponClip = 1;
  static constexpr int32_t kWeaponTotal = 2;
  static constexpr int32_t kWeaponClipEmpty = 3;
  static constexpr int32_t kWeaponOut = 4;
  static constexpr int32_t kWeaponLastShot = 5;
  static constexpr int32_t kWeaponReload = 6;
  static constexpr int32_t kWeaponClipShortfall = 7;
  static constexpr int32_t kWeaponTotalShortfall = 8;
  static constexpr int32_t kWeaponStateLength = 10;

  // WeaponInfo columns (a row of weaponTable).
  static constexpr int32_t kInfoInterval = 0;
  static constexpr int32_t kInfoDamage = 1;
  static constexpr int32_t kInfoClipSize = 2;
  static constexpr int32_t kInfoMaximum = 3;
  static constexpr int32_t kInfoRange = 4;
  static constexpr int32_t kInfoPerShot = 5;
  static constexpr int32_t kInfoReload = 6;
  static constexpr int32_t kInfoAccuracy = 7;
  static constexpr int32_t kWeaponCount = 15;

  static void RegisterFields(Entity* o);
  // The class's static initialiser (entity_tables.cpp).
  static void StaticInit();

  // The constant interfaces IDefines and IMenus, answered with two marks.
  void* getInterface(int32_t classIndex) override;

  // ---------------------------------------------------- record and lists
  // Every field its first value and the record's arrays made; links nothing.
  // False when the heap had no room for an array (the fields made so far stay).
  bool _init_();
  // Per-type set-up once the level's sprites are loaded: the animation
  // player, the collision box and the type's own set-up.
  virtual void setupByType();

  // ------------------------------------------------------------ creation
  // A new entity from a spawn record (type, id, x, y in pixels, N, then N
  // values), read by type and linked into its list; null when the heap has
  // no room.
  static Entity* createEntity(IntArray* record);
  // Fills the entity from the record. A record of an unknown type, or too
  // short for its type, makes it type -1 (the latter logged). False when the
  // heap had no room.
  bool initFromParams(IntArray* record);
  // Builds a level from its spawn records (unsigned 16-bit little endian,
  // back to back): the background, the placeholder, then every record.
  static void createLevelEntities(ByteArray* level);
  static void addBehaviour(Entity* e, int32_t bits);
  static void decodeSoldierBehaviour(Entity* e);
  static void decodeGunnerBehaviour(Entity* e);
  // The player's stock from the saved game after a level is built.
  static void restorePlayerAmmo();
  // Clears the player's per-level statics at player set-up.
  static void resetPlayerStatics();
  // The next gun of the cycle 5, 9, 8 that has ammunition; one round at most.
  static void cycleWeapon(Entity* player);

  // The first entity of entityList, from the head, with this id; null when none.
  static Entity* findById(int32_t id);
  // Out of its list; its own next and prev stay, so a walk that unlinks the
  // entity at hand goes on with its old successor.
  void unlink();
  // Inserted by depth key into the list that starts at head; the new head.
  static Entity* insertSorted(Entity* entity, Entity* head);
  // Back in order after its key changed.
  void resort();
  // resort of every entity that moved since the last call.
  static void resortMoved();
  // Empties entityList and clears the world's entity statics (not zoneList).
  static void removeAll();
  static void setupAll();
  // Fresh sprite usage tables; level sprite 2 needed with palette mask 1.
  static bool resetSpriteUsage();
  // Clip and total to the weapon's clip size and maximum; the rest zero.
  static void refillWeapon(WeaponState* weapon);
  // A new state of weaponId: clip size, maximum, the rest zero; null when
  // the id is not in the table or the heap has no room.
  static WeaponState* newWeaponState(int32_t weaponId);
  // Column of the weapon's row of weaponTable; 0 for an id not in the table.
  static int32_t weaponInfo(int32_t weaponId, int32_t column);
  // A fresh effects table (Object[15]); false when the heap has no room.
  static bool makeEffects();

  // Insertion into entityList or zoneList with the list's head and onList kept.
  static void addToWorld(Entity* entity);
  static void addToZones(Entity* entity);
  // The 32-bit depth key: layer, then the bottom line on screen, then x.
  int32_t depthKey() const;

  // ------------------------------------------------------------- sprites
  // A level sprite number: below 0x10000000 an entry of levelSprites, else
  // the game's fixed sprite (number - 0x10000000); null when not loaded.
  static ASprite* levelSprite(int32_t number);
  // An entry of characterSprites (0 the player, 1 soldiers and gunners).
  static ASprite* characterSprite(int32_t number);

  // ------------------------------------------------- movement and collision
  // The collision box recomputed by type; made when null (null when the heap
  // has no room). Unchanged while the sprite it is taken from is not loaded.
  IntArray* updateCollisionBox();
  // The box used for moving: fixedBox around the position for the player and
  // the carried props, else box.
  IntArray* getCollisionBox();
  // Entry time of mover into obstacle during one step of velocity (int[2]),
  // 0..256 (256 the whole step); -1 for no contact.
  static int32_t sweptBoxTest(const IntArray* obstacle, const IntArray* mover, const IntArray* velocity);
  // 1 when the tile's attribute (15 read as 16, 12 as 64) has a bit of
  // mask; a tile outside the map has the wall and sight bits.
  static bool testTileFlags(int32_t tx, int32_t ty, int32_t mask);
  // The raw attribute lacks the wall bit (no map-edge rule).
  static bool isTileFree(int32_t tx, int32_t ty);
  // Not strictly inside the map, on a wall tile, or on an armed barrier.
  static bool isBoxBlocked(const IntArray* box);
  // The corner nudge of a blocked step: -1, 0 or 1 (uses sweepBox).
  int32_t collideTiles(const IntArray* box, int32_t axis, int32_t sign);
  // The octagonal length from the entity to (x, y) is at most range.
  static bool isWithinRange(const Entity* e, int32_t x, int32_t y, int32_t range);
  static bool canTakedown(const Entity* player, const Entity* soldier);
  static bool canStrike(const Entity* player, const Entity* target);
  static bool coverProtects(const Entity* shooter, const Entity* player);
  // The distance estimate to the nearest living mine (to the nearest relic
  // on the relic level) into nearestMineDistance.
  static void updateNearestMine(const Entity* player);
  // A soldier's alarm on sound channel 1 while it is on the screen, unless
  // the channel already plays it.
  MayThrow<void> playAlertSound() const;
  static bool coverLineTest(const Entity* shooter, const Entity* player, int32_t x1, int32_t y1, int32_t x2,
                            int32_t y2);
  // One movement step by the velocity; with collide, against the tiles,
  // barriers and solid entities, the velocity then holding the step taken.
  void move(bool collide);
  // move with collision when the player's params[2] is 1.
  static void movePlayer(Entity* player);
  // The contact step inside move; true when the mover was stopped or placed.
  bool collideEntities(bool enabled);
  // Pushed away from point within radius; the slide decays in updateKnockBack.
  void knockBack(const IntArray* point, int32_t radius, int32_t strength);
  void updateKnockBack();
  // Shallow and deep terrain postures of a character.
  void updateTerrain();
  // The posture flag (the player's entries or the soldiers'); 0 without params.
  int32_t posture(bool deep) const;
  void setPosture(bool deep, int32_t value);

  // ------------------------------------------------------------- damage
  static bool isDamageable(const Entity* e, int32_t amount);
  static void applyDamage(Entity* victim, int32_t amount);
  // A destructible prop's death.
  static void die(Entity* e);
  static void kill(Entity* e);
  static void setActive(Entity* e, bool on);
  static void setAiHalted(Entity* e, bool on);
  static void enterDying(Entity* soldier);
  static void tackleHit(Entity* player);
  static void heal(Entity* e, int32_t amount);
  static void raiseMaxHealth(Entity* player);
  // Damage scaled by difficulty for the victim's type.
  static int32_t scaleDamage(const Entity* victim, int32_t amount);
  // The controlled player touches a pickup.
  static void collectPickup(Entity* pickup);

  // ------------------------------------------------------ player control
  // The player's frame from the world tick: its state machine for the
  // controlled player, the move, the death test.
  void updatePlayer();
  // The state machine: cover sides, input, hits, then the state's own step.
  void updatePlayerState();
  // Walking, fire and mounting from the game keys into the action request.
  void updatePlayerInput();
  // Carries out the pending action request (params[5]) and clears it.
  void startAction();
  void setPlayerIdle();
  // Ends an action: the walk counter and speed cleared, at rest.
  void returnToRest();
  // A reload after 18 idle frames when the clip is not full.
  void autoReload();
  // The requested direction of the held direction keys (diagonals first),
  // -1 when none.
  static int32_t heldDirection(bool reversed);
  // The rest at cover (133, 134), or idle when no cover is at hand.
  void restInCover();
  // A vault over the cover wall (params[17]) once its key is held long
  // enough and the landing is free; a dive ahead (params[6]) over a
  // diving tile. Both start state 138.
  bool tryVault();
  bool tryDive();
  // The slide's animation, mirrored by the cover wall.
  void slideAlongCover(int32_t anim);
  // The collision box moved by (dx, dy) blocks on nothing.
  bool isBoxFree(int32_t dx, int32_t dy);

  // ------------------------------------ grenades, explosions and effects
  // A grenade from (fromX, fromY) to (toX, toY), 24.8, released at the
  // thrower's offset for direction; null when the heap has no room.
  static Entity* spawnGrenade(Entity* thrower, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
                              int32_t direction);
  // Flight on the height arc, then the fuse after landing.
  MayThrow<void> updateGrenade();
  // An explosion of kind (0 or 1) at (x, y), 24.8, with its debris, noise,
  // sound and the camera's shake; scorch 1 leaves a scorch.
  static MayThrow<void> spawnExplosion(Entity* source, int32_t x, int32_t y, int32_t kind, int32_t scorch);
  // The explosion's frame by its animation's step: scorches, then damage.
  void updateExplosion();
  void updateDebris();
  // The effect where a shot from source lands at (x, y), 24.8.
  static void spawnHitEffect(Entity* source, Entity* target, int32_t x, int32_t y, int32_t kind, bool jitter);
  // Shows, changes or (anim < 0) takes down the label over a soldier's head.
  static void attachOverheadAnim(Entity* soldier, int32_t anim);
  // A wave of falling objects every ambientIntervalS seconds.
  static void updateAmbientSpawner();
  static void spawnAmbient(int32_t count);
  MayThrow<void> updateFallingObject();
  MayThrow<void> updateMine();
  // The hurt reaction to an explosion; false when nothing was done.
  static bool onHurt(Entity* e);


  // ------------------------------------------------------- mounted gunner
  // Gunner states (its `state`).
  static constexpr int32_t kGunnerFire = 1;
  static constexpr int32_t kGunnerReload = 2;
  static constexpr int32_t kGunnerWatch = 3;
  static constexpr int32_t kGunnerHold = 4;
  static constexpr int32_t kGunnerDying = 5;
  static constexpr int32_t kGunnerSuppress = 6;
  void setupGunner();
  // The gunner's frame from the AI: death, the leave-gun test, his state.
  MayThrow<void> updateGunner();
  // The state entries; setGunnerState dispatches to them by number.
  void setGunnerState(int32_t s);
  void enterGunnerFire();
  void enterGunnerReload();
  void enterGunnerWatch();
  void enterGunnerHold();
  void enterGunnerDying();
  void enterGunnerSuppress();
  MayThrow<void> gunnerFire();
  MayThrow<void> gunnerReload();
  MayThrow<void> gunnerWatch();
  void gunnerHold();
  MayThrow<void> gunnerSuppress();
  MayThrow<void> gunnerDying();
  // Turns the gun toward the noise (else the player) and sweeps there.
  void gunnerAimAtTarget();
  // A player close in front makes him a soldier on foot; always 0.
  MayThrow<int32_t> gunnerLeaveGun();
  // The icon over the gun and the animation of sprite 7 it shows.
  void paintStatusIcon();
  int32_t statusIconAnim() const;


  // ------------------------------------------- weapons and the player's shots
  // One frame of reloading; true when the reload completed this frame.
  static bool reloadStep(WeaponState* state);
  // The bookkeeping of one shot; true when the shot may go off.
  static bool tickWeapon(WeaponState* state);
  // Adds rounds to the state (grenades, the gun in hand) and the stock; the
  // rounds actually added (0 when full).
  static int32_t addAmmo(WeaponState* state, int32_t amount, int32_t weaponId);
  // The gun in hand put into the stock and a fresh full state of weaponId.
  static void switchWeapon(Entity* player, int32_t weaponId);
  // The player's fire action: a throw in grenade mode, else a shot.
  static MayThrow<void> fireWeapon(Entity* player);
  static MayThrow<bool> throwGrenade(Entity* player);
  // mode 0 an ordinary shot, 3 a takedown request; false when no shot went
  // off or a takedown happened.
  static MayThrow<bool> resolveShot(Entity* shooter, Entity* target, int32_t mode);
  // The one entry for damage dealt by shots, strikes and takedowns.
  static void takeDamage(Entity* victim, Entity* attacker, int32_t amount);

  // ------------------------------------------------- aiming and cover
  static Entity* findAutoTarget(Entity* player);
  static bool canKeepTarget(const Entity* player, const Entity* target);
  // The shooter's hitChance (percent) against target at distance d.
  // (The field of that name keeps the result: C++ cannot share the name.)
  static void computeHitChance(Entity* shooter, const Entity* target, int32_t d);
  static void onNewTarget(Entity* player, Entity* target);
  // The target indicator p pixels ahead; true when a wall stopped the line.
  static bool placeIndicatorAhead(Entity* player, int32_t p);
  static void aimGrenade(Entity* player, bool throwMode);
  static void moveReticle(Entity* player, Entity* indicator, bool throwMode);
  // The player's targeting step: the search, the indicator, takedowns.
  static MayThrow<void> updateTargeting(Entity* player);
  static MayThrow<void> updateScope(Entity* player);
  static bool highlightScopeTarget(Entity* player);
  static void faceCrosshair(Entity* player);
  static int32_t updateCrosshairView(Entity* player, int32_t px, int32_t py);
  static MayThrow<void> leaveScope(Entity* player);
  // -1, or the cover wall's side (0, 2, 4, 6); coverRect written with it.
  static int32_t getCoverSide(Entity* player, int32_t x, int32_t y);
  static bool takeCover(Entity* player);
  // The player's frame in the aiming modes: the scope request's second, the
  // scope's own frame, grenade mode's reticle and its entry and exit. The
  // mode functions answer whether the frame's input was theirs.
  static void requestScope(Entity* player);
  static bool updateScopeRequest(Entity* player);
  static MayThrow<bool> updateScopeMode(Entity* player);
  static bool updateGrenadeMode(Entity* player);
  static void toggleGrenadeMode(Entity* player);
  // One step of the reload state: the HUD and the sound when it completes.
  static MayThrow<void> reloadPlayerWeapon(Entity* player);


  // ------------------------------------------------------- soldiers' minds
  // AiState values (a soldier's state).
  static constexpr int32_t kAiNone = 0;
  static constexpr int32_t kAiIdle = 1;
  static constexpr int32_t kAiEngage = 2;
  static constexpr int32_t kAiPatrolWalk = 3;
  static constexpr int32_t kAiChase = 4;
  static constexpr int32_t kAiHurt = 5;
  static constexpr int32_t kAiPatrolPause = 6;
  static constexpr int32_t kAiDying = 7;
  static constexpr int32_t kAiAlert = 10;
  static constexpr int32_t kAiSearch = 11;
  static constexpr int32_t kAiMoveToPoint = 12;
  static constexpr int32_t kAiReturnToRoute = 13;
  static constexpr int32_t kAiHoldAndFire = 14;
  static constexpr int32_t kAiToFiringSpot = 15;
  static constexpr int32_t kAiGuard = 16;
  // combatKind values of state 2.
  static constexpr int32_t kCombatRifle = 0;
  static constexpr int32_t kCombatReload = 1;
  static constexpr int32_t kCombatCoolDown = 2;
  static constexpr int32_t kCombatBurst = 3;
  static constexpr int32_t kCombatSearchFire = 4;

  // The soldier's and the gunner's frame from the world tick.
  void updateAi();
  void updateSoldier();
  void updateAiState();
  // The entry action of state s.
  void setAiState(int32_t s);
  void setupSoldier();
  void onHitReaction();
  void turnToAttacker();
  void aiIdle();
  void aiPatrolWalk();
  void aiChase();
  void aiHurt();
  void aiPatrolPause();
  void aiDying();
  void aiAlert();
  void aiSearch();
  void aiMoveToPoint();
  void aiHoldAndFire();
  void aiMoveToFiringSpot();
  void aiGuard();
  void updateCombat();
  void aiRifleman();
  void aiShoot();
  void aiReloading();
  void aiCoolDown();
  void aiBurst();
  void aiSearchFire();
  void aiMelee();
  // Combat kind 0 at the player; the direction now faced.
  int32_t resumeCombat();
  // A usable cover object with a firing spot behind it.
  bool hasVisibleTarget();

  // Senses. A throw from a sound or the noise event stays pending.
  bool perceivePlayer();
  bool canSee(Entity* t);
  bool isInSightCone(const IntArray* p, int32_t range, bool anyDirection) const;
  bool hearsNoise() const;
  bool reactToNoise();
  void alertGroup(bool once);
  bool canEngage(Entity* t, bool skipSight);
  WeaponState* chooseWeapon(const Entity* t, int32_t distance) const;
  bool isPlayerInReach(int32_t distance) const;
  bool isTargetInReach();
  void avoidGrenade(const Entity* grenade);
  // The firing spot behind cover object o, or null.
  IntArray* hasLineOfSight(const Entity* o);
  // Hands.
  bool decideFire(Entity* t);
  void npcShoot(int32_t fromX, int32_t fromY, Entity* t, int32_t damage, int32_t hitAccuracy);
  bool fireBurst();
  // The tile ray (pixels) is clear of mask; hit (int[2], pixels) gets the
  // blocking point when given.
  static bool isRayClear(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mask, IntArray* hit);
  // Routes of waypoints.
  void loadRoute();
  void loadWaypoint(int32_t waypointId);
  int32_t routeTick();
  void applyRouteStep(int32_t index);
  void followWaypoints();
  // Tile paths.
  bool planPathTo(const IntArray* point);
  static int32_t planTilePath(const IntArray* from, const IntArray* to);
  static int32_t findPath(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  static int32_t walkPath(const IntArray* path, int32_t pathSpeed, IntArray* follower, IntArray* out);
  // Faces (px, py): the 8-direction toward it.
  void faceToward(int32_t px, int32_t py);
  // The script's alarm of a group (on = 1 switches its fighters on), or of
  // every type-17 object for group 999.
  static void raiseAlarm(int32_t group, int32_t on);


  // ---------------------------------------- trigger zones, commands, noise
  // Zone kinds (params[0]).
  static constexpr int32_t kZoneBarrier = 0;
  static constexpr int32_t kZoneAction = 2;
  static constexpr int32_t kZoneCommandOnly = 6;
  static constexpr int32_t kZoneNoise = 7;
  static constexpr int32_t kZoneCameraBarrier = 8;
  static constexpr int32_t kZoneDeadly = 9;
  // Entity command codes (script opcodes 10..12 and 20..26 send the same).
  static constexpr int32_t kCommandFire = 10;
  static constexpr int32_t kCommandArm = 11;
  static constexpr int32_t kCommandDisarm = 12;
  static constexpr int32_t kCommandShow = 20;
  static constexpr int32_t kCommandHide = 21;
  static constexpr int32_t kCommandFreeze = 22;
  static constexpr int32_t kCommandRelease = 23;
  static constexpr int32_t kCommandRemove = 24;
  static constexpr int32_t kCommandLayer = 25;
  static constexpr int32_t kCommandDirection = 26;
  // The zone's frame: follows its entity, tests its subject, fires on entry.
  MayThrow<void> updateTrigger();
  // Fires the zone unless it has fired already: its script or entity command.
  MayThrow<void> activateTrigger();
  MayThrow<void> handleCommand(int32_t code, int32_t arg);
  // handleCommand on the first entity of entityList with the id; extra is
  // carried for the callers and read by no command.
  static MayThrow<void> sendCommand(int32_t id, int32_t code, int32_t arg, int32_t extra);
  // The world's noise event from source, within the priority of the noise
  // already running; the player's and explosions' noise fires noise zones.
  static MayThrow<void> makeNoise(Entity* source);

  // ------------------------------------------------------ tick and paint
  // The world tick: every entity of the list in order, then the alert and
  // noise timers; nothing while the world is frozen.
  static void updateAll();
  // One entity's frame.
  void update();
  // The near test of the update and the drawing, on the last screen position.
  bool isNearView() const;
  // The world back to front, then the two target indicators on top.
  static void paintAll();
  void paint();
  void paintCharacterExtras();
  // The shrinking pointer of an indicator; true once it has shrunk.
  bool paintIndicatorPointer(int32_t x, int32_t y);
  // The third bound value of the frame of the animation group's first step.
  int32_t frameWidthOfAnim() const;
  // The screen position from the world position and tile layer 1's view,
  // and the inverse.
  void updateScreenPosition();
  void updateWorldPosition();
  // Within 120 pixels of the view (240 vertically for sprite set 20).
  bool isOnScreen() const;
  // A mountable weapon near the player becomes its mount.
  void updateMountCandidate();
  static void paintTriggerOutline(const Entity* trigger);
  static void paintPointerTriangles(int32_t x, int32_t y, int32_t c);

  // What the game flow asks of the world around saves, checkpoints and a
  // level's start.
  static const struct WorldLink* gameLink();

  // One number for the state of the world, the camera and the shared random
  // generator, compared frame by frame between runs.
  static uint64_t worldStateHash();

  // ---------------------------------------------------------- directions
  // Toward (x, y): with eightWay any of the eight, else only the four
  // straight ones (2 when none fits).
  int32_t directionTo(int32_t x, int32_t y, bool eightWay) const;
  // The 16- and 32-step directions from point b to point a (int[2] each).
  static int32_t direction16Between(const IntArray* a, const IntArray* b);
  static int32_t direction32Between(const IntArray* a, const IntArray* b);
  // The game's 8-way direction of the vector from point b to point a.
  static int32_t direction8Between(int32_t ax, int32_t ay, int32_t bx, int32_t by);
  // A gunner's 32-step aim held to 12..20, or its fixed aim (params[2]).
  int32_t clampGunnerAim(int32_t aim) const;
  int32_t gunnerAimAt(const IntArray* a, const IntArray* b) const;
  // The player within the range of the gunner's weapon, straight ahead.
  bool playerInFiringLine() const;
  // The facing in eight directions (a gunner's 32 reduced).
  int32_t getDirection8() const;
  // Animation base + direction, the left-facing half mirrored; restarted
  // unless it runs already. loops as the animation player counts them.
  void setDirectionalAnim(int32_t base, int32_t loops);
  void setDirectionalAnimN(int32_t base, int32_t loops);
  void setQuarterAnim(int32_t base, int32_t loops);
  void setCoverSlideAnim(int32_t base, int32_t loops);
  // The sum of the frame times of one animation of the character sprite.
  int32_t animDuration(int32_t anim) const;
  // Toward (x, y) by at most the frame's share of speed per axis; no collision.
  void moveToward(int32_t x, int32_t y, int32_t speed);
  // The velocity from (fromX, fromY) toward target at the walking factor.
  void velocityToward(int32_t fromX, int32_t fromY, const IntArray* target, int32_t factor);

  // Velocity zero and speed halved toward zero.
  void stopMoving();
  // speed and the velocity along directions8[direction].
  void setSpeed(int32_t newSpeed);
  // The velocity along directions16[direction] at the given speed.
  void setSpeedAlong16(int32_t along);

  // ------------------------------------------------------------ geometry
  static int32_t distanceEstimate(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  static bool boxesOverlap(const IntArray* a, const IntArray* b);
  static bool boxContains(int32_t px, int32_t py, const IntArray* box);
  static int32_t stepX8(int32_t v, int32_t dir8, int32_t d);
  static int32_t stepY8(int32_t v, int32_t dir8, int32_t d);
  static int32_t stepX16(int32_t v, int32_t dir16, int32_t d);
  static int32_t stepY16(int32_t v, int32_t dir16, int32_t d);
  static int32_t stepX32(int32_t v, int32_t dir32, int32_t d);
  static int32_t stepY32(int32_t v, int32_t dir32, int32_t d);
  static int16_t pathDistanceEstimate(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  static void initPathFollower(IntArray* follower, const IntArray* from, const IntArray* to);

  // ---------------------------------------------------------- predicates
  static bool isDirectionAllowed(const Entity* player, int32_t dir);
  static int32_t indicatorOffsetX(const Entity* target);
  static int32_t aimHeight(const Entity* target);
  static bool isAlertedAndEngaged(const Entity* npc);
  static bool isPlayingAnim(const Entity* entity, int32_t anim);
  static bool isLabelAnimDone(const Entity* npc, int32_t anim);
  static bool isActive(const Entity* entity);
  static void setIndicatorColours(const Entity* target, Entity* indicator);
  static void storeCarrierOffset(Entity* entity, const Entity* carrier);
  static void applyCarrierOffset(Entity* entity, const Entity* carrier);
  // A new int[2]: the position of the first entity with that id (id > 0),
  // else the entity's own; null when the heap has no room.
  static IntArray* getEntityPosition(const Entity* entity, int32_t id);
  static void snapToWaypointEntity(Entity* npc, int32_t k);

#define CVL_ENTITY_MEMBER_REF(type, name) type* name;
#define CVL_ENTITY_MEMBER_VALUE(type, name, initial) type name;
  CVL_ENTITY_FIELDS(CVL_ENTITY_MEMBER_REF, CVL_ENTITY_MEMBER_VALUE)
#undef CVL_ENTITY_MEMBER_REF
#undef CVL_ENTITY_MEMBER_VALUE

 private:
  // Takes the entity out of the list whose head is `head`.
  void unlinkFrom(Entity*& head);

  InterfaceMarks<2> m_interfaces;
};

// new Entity with _init_ done; null when the heap has no room for it.
Entity* NewEntity();

// ------------------------------------------------------------------ statics
// The world's statics, one struct in the static storage block, one list per
// component.

// The lists and the per-level sprite usage tables.
#define CVL_ENTITY_LIST_STATICS(REF, VALUE)                                       \
  REF(Entity, entityList)                                                         \
  REF(Entity, zoneList)                                                           \
  REF(ObjectArray, effects)                /* Object[15]: scorches, oldest first */ \
  REF(ByteArray, playerPalettes)           /* byte[8] */                          \
  REF(ObjectArray, levelSprites)           /* Object[30] */                       \
  REF(ByteArray, levelSpriteNeeded)        /* byte[30] */                         \
  REF(ByteArray, levelSpriteLoaded)        /* byte[30] */                         \
  REF(IntArray, levelSpritePalettes)       /* int[30]: palette bit masks */       \
  REF(ObjectArray, characterSprites)       /* Object[2]: player, soldiers */      \
  REF(ByteArray, characterSpriteNeeded)    /* byte[2] */                          \
  REF(ByteArray, characterSpriteLoaded)    /* byte[2] */                          \
  REF(IntArray, characterSpritePalettes)   /* int[2] */                           \
  VALUE(int8_t, extraSoldierPalette, 0)                                           \
  VALUE(int8_t, painting, 0)

// The shared tables and world state the static initialiser sets.
#define CVL_ENTITY_TABLE_STATICS(REF, VALUE)                                       \
  REF(ObjectArray, directions8)        /* int[8][2], length 260 */                 \
  REF(ObjectArray, directions16)       /* int[16][2], length 260 */                \
  REF(IntArray, directionScratch)      /* int[2] */                                \
  REF(ByteArray, grenadeOffsets)       /* five (dx, dy) pixel pairs */             \
  REF(ByteArray, muzzleOffsets)        /* 8 then 16 (dx, dy) pixel pairs */        \
  REF(ByteArray, speakerTextEntry)     /* by EntityType 0..10 */                   \
  REF(ObjectArray, weaponTable)        /* 15 x int[8]: WeaponInfo rows */          \
  REF(IntArray, ammoStock)             /* int[12]: rounds in stock per weapon */   \
  REF(IntArray, ammoStockCopy)         /* int[12]: the game flow's copy */         \
  VALUE(int8_t, ammoStockCopyValid, 0)                                             \
  VALUE(int32_t, collisionMargin, 0)                                               \
  REF(IntArray, directionKeyOrder)     /* int[8]: diagonals first */               \
  REF(IntArray, reversedDirections)    /* int[8] */                                \
  REF(ByteArray, pathStepX)            /* byte[8] */                               \
  REF(ByteArray, pathStepY)            /* byte[8] */                               \
  VALUE(int16_t, pathStepCount, 8)                                                 \
  VALUE(int8_t, pathPlanningEnabled, 0)                                            \
  REF(IntArray, visitedTiles)          /* the path search's visited list */        \
  VALUE(int32_t, visitedCount, 0)                                                  \
  REF(IntArray, pathResult)            /* the last found path: tile x, y pairs */  \
  VALUE(int32_t, alertTimer, 0)                                                    \
  REF(Entity, lastAttacker)                                                        \
  REF(IntArray, shotScratch)           /* int[2] */                                \
  VALUE(int32_t, fleeSpeed, 520)                                                   \
  VALUE(int8_t, groupAlertRaised, 0)                                               \
  VALUE(int32_t, ambientMinCount, 1)                                               \
  VALUE(int32_t, ambientTimerMs, 2)                                                \
  VALUE(int32_t, ambientIntervalS, 0)  /* seconds between waves */                 \
  VALUE(int32_t, ambientMaxCount, 0)                                               \
  VALUE(int8_t, ambientSingle, 0)      /* one object over the player */            \
  VALUE(int32_t, targetBoxGrowX, 15)                                               \
  VALUE(int32_t, targetBoxGrowY, 0)                                                \
  REF(IntArray, playerBox)             /* int[4] around the position, 24.8 */      \
  VALUE(int32_t, noiseDuration, 2)                                                 \
  REF(Entity, noiseSource)                                                         \
  REF(IntArray, noisePoint)            /* int[2] */                                \
  VALUE(int8_t, mounted, 0)                                                        \
  VALUE(int32_t, actionZoneId, -20)                                                \
  VALUE(int32_t, actionZoneValue, -20)                                             \
  REF(ByteArray, loaderFlags)          /* byte[20]: per step of the level loader */

// The player's statics that the set-up makes or clears.
#define CVL_ENTITY_PLAYER_STATICS(REF, VALUE)                                      \
  REF(Entity, throwIndicator)          /* type 0, id -4, shared */                 \
  REF(IntArray, crosshair)             /* int[2], 24.8: the scope's aim point */   \
  VALUE(int32_t, vaultDistance, 0)     /* frame times of animation 37 x 2432 */    \
  VALUE(int32_t, diveDistance, 0)      /* frame times of animation 98 x 1792 */    \
  VALUE(int8_t, grenadeMode, 0)                                                    \
  VALUE(int8_t, indicatorVisible, 0)                                               \
  VALUE(int8_t, grenadeBlocked, 0)                                                 \
  VALUE(int8_t, grenadesLocked, 0)                                                 \
  VALUE(int8_t, scopeShotPending, 0)                                               \
  VALUE(int8_t, fireLatch, 0)          /* fire pressed, not yet released */

// The world tick's and the painter's own.
#define CVL_ENTITY_TICK_STATICS(REF, VALUE)                                        \
  VALUE(int32_t, noiseTimer, 0)        /* frames the running noise event lasts */  \
  VALUE(int8_t, indicatorPass, 0)      /* paintAll walks the list */               \
  VALUE(int32_t, nearestMineDistance, 0) /* kept for the player; nothing reads it */

// Aiming, the reticle and the scope.
#define CVL_ENTITY_AIMING_STATICS(REF, VALUE)                                      \
  VALUE(int32_t, reticleAccelX, 0)     /* 24.8 per frame */                        \
  VALUE(int32_t, reticleAccelY, 0)                                                 \
  REF(IntArray, rayHit)                /* int[2], pixels: the last ray's stop */   \
  VALUE(int32_t, aimViewX, 0)          /* crosshair off the view centre, pixels */ \
  VALUE(int32_t, aimViewY, 0)                                                      \
  VALUE(int8_t, scopeShotTaken, 0)                                                 \
  VALUE(int32_t, scopeShotTime, 0)     /* gameTimeMs of that shot */               \
  VALUE(int32_t, hitChanceShown, 0)    /* given to the HUD on a target change */

#define CVL_ENTITY_STATICS(REF, VALUE)   \
  CVL_ENTITY_LIST_STATICS(REF, VALUE)    \
  CVL_ENTITY_TABLE_STATICS(REF, VALUE)   \
  CVL_ENTITY_PLAYER_STATICS(REF, VALUE)  \
  CVL_ENTITY_TICK_STATICS(REF, VALUE)    \
  CVL_ENTITY_AIMING_STATICS(REF, VALUE)
CVL_DEFINE_CLASS_STATICS(Entity_Statics, CVL_ENTITY_STATICS)

// The bound statics; null (logged with `who`) before the program binds them.
inline Entity_Statics* EntityStatics(const char* who) { return BoundStatics<Entity_Statics>::Get(who); }
