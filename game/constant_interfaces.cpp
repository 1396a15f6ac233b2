#include "game/constant_interfaces.h"


#include "framework/cvlib.h"

namespace {

// The pause panel's place relative to the screen's centre and right edge.
constexpr int32_t kPanelHalfWidth = 69;
constexpr int32_t kPanelHalfHeight = 52;
constexpr int32_t kRightColumnInset = 92;

// Per level: weapon 2's and weapon 8's ammunition for a replayed mission,
// then two columns nothing reads.
constexpr int32_t kLevelDefines[IDefines::kLevelRows][IDefines::kColumns] = {
    {0, 0, 0, 0}, {2, 5, 0, 0}, {2, 5, 0, 0}, {2, 5, 0, 0}, {2, 5, 0, 0},
    {3, 5, 0, 500}, {3, 5, 0, 500}, {2, 0, 0, 0}, {2, 0, 0, 0}, {6, 5, 0, 1000},
};

// 8.8 speeds: 125 and 200 along a diagonal, 200 straight.
constexpr int64_t kSpeed125 = 32000;
constexpr int64_t kSpeed200 = 51200;

// (speed x 512 / sqrt2 + 1) / 2: speed / sqrt2 rounded, in 64 bits.
int32_t Diagonal(int64_t speed, int64_t sqrt2) {
  return static_cast<int32_t>(((speed * 512) / sqrt2 + 1) / 2);
}

}  // namespace

void IMenus::StaticInit() {
  IMenus_Statics* m = BoundStatics<IMenus_Statics>::Get("IMenus::StaticInit");
  CvLib_Statics* c = CvLibStatics("IMenus::StaticInit");
  if (!m || !c) return;
  m->menuPanelX = c->screenWidth / 2 - kPanelHalfWidth;
  m->menuPanelY = c->screenHeight / 2 - kPanelHalfHeight;
  m->menuRightX = c->screenWidth - kRightColumnInset;
}

void IDefines::StaticInit() {
  IDefines_Statics* d = BoundStatics<IDefines_Statics>::Get("IDefines::StaticInit");
  if (!d) return;
  // Stored first: a root before the rows are allocated.
  d->levelDefines = NewObjectArray(k_IntArray, kLevelRows);
  if (!d->levelDefines) return;
  for (int32_t row = 0; row < kLevelRows; ++row) {
    IntArray* values = NewIntArray(kColumns);
    if (!values) return;
    for (int32_t col = 0; col < kColumns; ++col) values->Set(col, kLevelDefines[row][col]);
    d->levelDefines->Set(row, values);
  }
}

void IArcadeAmmo::StaticInit() {
  IArcadeAmmo_Statics* a = BoundStatics<IArcadeAmmo_Statics>::Get("IArcadeAmmo::StaticInit");
  if (!a) return;
  const int64_t sqrt2 = CvLib::fixedSqrt(2 * CvLib::ONE);
  a->diagonal125 = Diagonal(kSpeed125, sqrt2);
  a->straight200 = static_cast<int32_t>(kSpeed200);
  a->diagonal200 = Diagonal(kSpeed200, sqrt2);
}
