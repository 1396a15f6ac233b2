// The world's constant tables and the first values of its statics, made by
// Entity's static initialiser. The tables are data here and become managed
// arrays in the statics, which is where every routine of the world reads them.
#include <cstring>
#include <iterator>

#include "framework/cvlib.h"
#include "game/game_statics.h"
#include "runtime/log.h"
#include "world/entity.h"

namespace {

// Vectors of length 260 (diagonals 181), 0 up and then clockwise.
constexpr int32_t kDirections8[8][2] = {{0, -260}, {181, -181}, {260, 0},  {181, 181},
                                        {0, 260},  {-181, 181}, {-260, 0}, {-181, -181}};
constexpr int32_t kDirections16[16][2] = {{0, -260},   {98, -237},  {181, -181},  {237, -98},
                                          {260, 0},    {237, 98},   {181, 181},   {98, 237},
                                          {0, 260},    {-98, 237},  {-181, 181},  {-237, 98},
                                          {-260, 0},   {-237, -98}, {-181, -181}, {-98, -237}};

// Release points of a thrown grenade by the thrower's direction d: pair d
// for d <= 4, pair 8 - d above.
constexpr int8_t kGrenadeOffsets[] = {6, -33, 9, -24, 7, -21, 4, -23, -11, -28};

// Muzzle points: 8 pairs by 8-direction, then 16 pairs by 16-direction.
constexpr int8_t kMuzzleOffsets[] = {
    0,   -45, 16,  -43, 26,  -29, 17,  -12, -2,  -6,  -17, -12, -26, -29, -16, -43,
    0,   -75, 26,  -60, 43,  -53, 52,  -35, 60,  -10, 57,  21,  45,  32,  28,  39,
    0,   60,  -28, 39,  -45, 32,  -57, 21,  -60, -10, -52, -35, -43, -53, -26, -60};

// Which params entry of a choice speaker holds its text, by EntityType 0..10.
constexpr int8_t kSpeakerTextEntry[] = {0, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0};

// WeaponInfo rows by weapon id: interval, damage, clip, maximum, range (24.8),
// per shot (8.8), reload, accuracy.
constexpr int32_t kWeaponTable[Entity::kWeaponCount][8] = {
    {1, 20, 30, 120, 0xB000, 204, 18, 40},     {0, 20, 50, 200, 0xB000, 204, 20, 60},
    {1, 20, 9, 9, 0x8000, 256, 0, 100},        {0, 20, 40, 200, 0x8000, 204, 20, 50},
    {0, 1, 25, 200, 0x1000, 204, 30, 30},      {0, 75, 30, 300, 0xB000, 204, 6, 50},
    {1, 60, 10000, 10000, 0xF000, 204, 6, 50}, {0, 50, 200, 20000, 0x8000, 204, 0, 30},
    {0, 250, 5, 10, 0x4000, 256, 6, 20},       {10, 200, 8, 10000, 0xA000, 256, 5, 100},
    {0, 27, 2000, 2000, 0x6000, 1280, 25, 50}, {0, 250, 3, 3, 0x3000, 256, 6, 20},
    {1, 26, 30, 120, 0xB000, 204, 18, 40},     {1, 33, 30, 120, 0xB000, 204, 18, 40},
    {1, 40, 30, 120, 0xB000, 204, 18, 40}};

constexpr int32_t kAmmoStockLength = 12;
// The player input tests the direction keys diagonals first; while the
// controls are reversed each entry gives the opposite direction.
constexpr int32_t kDirectionKeyOrder[] = {1, 3, 5, 7, 0, 2, 4, 6};
constexpr int32_t kReversedDirections[] = {5, 7, 1, 3, 4, 6, 0, 2};
// Neighbour steps of the tile path search, diagonals first.
constexpr int8_t kPathStepX[] = {1, 1, -1, -1, 1, 0, -1, 0};
constexpr int8_t kPathStepY[] = {1, -1, 1, -1, 0, 1, 0, -1};
constexpr int32_t kPlayerBox[] = {-1280, -1280, 1280, 0};
constexpr int32_t kLoaderFlagCount = 20;

template <class A, class T, size_t N>
A* FilledArray(A* (*make)(int32_t), const T (&values)[N]) {
  A* array = make(static_cast<int32_t>(N));
  if (array && array->ElementCount() == static_cast<int32_t>(N)) {
    for (size_t i = 0; i < N; ++i) array->Elements()[i] = static_cast<typename A::Element>(values[i]);
  }
  return array;
}

// An Object[] of int[] rows; each row is stored as soon as it is made, so
// the outer array (held by a static) keeps it through the next allocation.
template <size_t Rows, size_t Columns>
ObjectArray* RowTable(ObjectArray** slot, const int32_t (&rows)[Rows][Columns]) {
  *slot = NewObjectArray(k_IntArray, static_cast<int32_t>(Rows));
  if (!*slot) return nullptr;
  for (size_t r = 0; r < Rows; ++r) {
    IntArray* row = FilledArray(&NewIntArray, rows[r]);
    if (!row) return nullptr;
    (*slot)->Set(static_cast<int32_t>(r), row);
  }
  return *slot;
}

}  // namespace

void Entity::StaticInit() {
  Entity_Statics* s = EntityStatics("Entity::StaticInit");
  if (!s) return;
  s->SetInitialScalars();
  // In the initialiser's order; every array goes into its static at once.
  s->painting = 0;
  resetSpriteUsage();
  RowTable(&s->directions8, kDirections8);
  RowTable(&s->directions16, kDirections16);
  s->directionScratch = NewIntArray(2);
  s->grenadeOffsets = FilledArray(&NewByteArray, kGrenadeOffsets);
  s->muzzleOffsets = FilledArray(&NewByteArray, kMuzzleOffsets);
  s->speakerTextEntry = FilledArray(&NewByteArray, kSpeakerTextEntry);
  RowTable(&s->weaponTable, kWeaponTable);
  s->ammoStock = NewIntArray(kAmmoStockLength);
  s->ammoStockCopy = NewIntArray(kAmmoStockLength);
  // The game flow's stock is this one array: its saves, checkpoints and
  // panels read and write what the world's weapons use.
  if (cGame_Statics* g = BoundStatics<cGame_Statics>::Peek()) g->weaponStock = s->ammoStock;
  s->collisionMargin = CvLib::ONE;
  s->directionKeyOrder = FilledArray(&NewIntArray, kDirectionKeyOrder);
  s->reversedDirections = FilledArray(&NewIntArray, kReversedDirections);
  s->pathStepX = FilledArray(&NewByteArray, kPathStepX);
  s->pathStepY = FilledArray(&NewByteArray, kPathStepY);
  s->pathStepCount = static_cast<int16_t>(std::size(kPathStepX));
  s->shotScratch = NewIntArray(2);
  makeEffects();
  s->playerBox = FilledArray(&NewIntArray, kPlayerBox);
  s->noiseSource = nullptr;
  s->noisePoint = NewIntArray(2);
  s->loaderFlags = NewByteArray(kLoaderFlagCount);
  if (!s->loaderFlags) LogError("Entity::StaticInit: no room for the world's tables");
}
