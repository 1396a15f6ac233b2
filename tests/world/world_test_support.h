#pragma once
// Shared by the world's tests: a runtime per test with the Entity statics
// the game's, the framework's and the tile map's statics bound (a frame of
// 41 ms) and read as roots, the world's set by its
// static initialiser.

#include <gtest/gtest.h>

#include <vector>

#include "runtime/managed_test_support.h"
#include "runtime/new_object.h"
#include "framework/cvlib.h"
#include "game/game_statics.h"
#include "world/entity.h"

namespace world_test {

using managed_test::Lines;
using managed_test::Logged;

class WorldTest : public managed_test::ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    m_statics.ListReferenceSlots(m_slots);
    m_game.ListReferenceSlots(m_slots + Entity_Statics::kReferenceCount);
    m_player.ListReferenceSlots(m_slots + Entity_Statics::kReferenceCount + cGame_Statics::kReferenceCount);
    m_lib.ListReferenceSlots(m_slots + kReferenceCount - CvLib_Statics::kReferenceCount);
    rt->manager.SetStaticReferenceTable(m_slots, kReferenceCount);
    BoundStatics<Entity_Statics>::Bind(&m_statics);
    BoundStatics<cGame_Statics>::Bind(&m_game);
    BoundStatics<CvLibPlayer_Statics>::Bind(&m_player);
    BoundStatics<CvLib_Statics>::Bind(&m_lib);
    m_lib.SetInitialScalars();
    m_lib.frameTimeMs = 41;
    m_game.SetInitialScalars();
    CvLibPlayer::StaticInit();
    Entity::StaticInit();
  }
  void TearDown() override {
    BoundStatics<Entity_Statics>::Bind(nullptr);
    BoundStatics<cGame_Statics>::Bind(nullptr);
    BoundStatics<CvLibPlayer_Statics>::Bind(nullptr);
    BoundStatics<CvLib_Statics>::Bind(nullptr);
    rt->manager.SetStaticReferenceTable(nullptr, 0);
    ManagedTest::TearDown();
  }

  Entity_Statics& S() { return m_statics; }
  cGame_Statics& G() { return m_game; }
  CvLib_Statics& C() { return m_lib; }

  // A new entity on the world list at pixel position (px, py).
  Entity* Placed(int32_t id, int32_t layer, int32_t px, int32_t py) {
    Entity* e = NewEntity();
    EXPECT_NE(e, nullptr);
    if (!e) return nullptr;
    e->id = id;
    e->layer = layer;
    e->x = px * 256;
    e->y = py * 256;
    Entity::addToWorld(e);
    return e;
  }
  // The ids of entityList from the head.
  std::vector<int32_t> Order() {
    std::vector<int32_t> ids;
    for (Entity* e = m_statics.entityList; e; e = e->next) ids.push_back(e->id);
    return ids;
  }

 private:
  static constexpr int32_t kReferenceCount =
      Entity_Statics::kReferenceCount + cGame_Statics::kReferenceCount + CvLibPlayer_Statics::kReferenceCount +
      CvLib_Statics::kReferenceCount;
  Entity_Statics m_statics{};
  cGame_Statics m_game{};
  CvLibPlayer_Statics m_player{};
  CvLib_Statics m_lib{};
  Object** m_slots[kReferenceCount] = {};
};

// An int[] of the given values.
inline IntArray* Ints(std::initializer_list<int32_t> values) {
  IntArray* a = NewIntArray(static_cast<int32_t>(values.size()));
  int32_t i = 0;
  for (int32_t v : values) a->Set(i++, v);
  return a;
}

inline std::vector<int32_t> Values(const IntArray* a) {
  std::vector<int32_t> out;
  for (int32_t i = 0; a && i < a->ElementCount(); ++i) out.push_back(a->Get(i));
  return out;
}

}  // namespace world_test
