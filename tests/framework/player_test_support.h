#pragma once
// Shared by the animation-player and tile-map tests: the sprite tests' runtime
// with CvLibPlayer's statics bound beside ASprite's and CvLib's, all read as
// roots, and sprites of one-colour fill modules whose pictures read as grids.

#include <gtest/gtest.h>

#include "framework/cvlib_player.h"
#include "framework/sprite_test_support.h"

namespace player_test {

using namespace sprite_test;

class PlayerTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    m_player.ListReferenceSlots(m_playerSlots);
    // The table is replaced whole: the sprite fixture's slots first.
    for (int32_t i = 0; i < kBaseSlots; ++i) m_all[i] = SpriteTest::m_slots[i];
    for (int32_t i = 0; i < CvLibPlayer_Statics::kReferenceCount; ++i) m_all[kBaseSlots + i] = m_playerSlots[i];
    rt->manager.SetStaticReferenceTable(m_all, kAllSlots);
    BoundStatics<CvLibPlayer_Statics>::Bind(&m_player);
    CvLibPlayer::StaticInit();
  }
  void TearDown() override {
    BoundStatics<CvLibPlayer_Statics>::Bind(nullptr);
    SpriteTest::TearDown();
  }

  CvLibPlayer_Statics& player() { return m_player; }

  static constexpr int32_t kBaseSlots = SpriteTest::kSlotCount;
  static constexpr int32_t kAllSlots = kBaseSlots + CvLibPlayer_Statics::kReferenceCount;
  CvLibPlayer_Statics m_player{};
  Object** m_playerSlots[CvLibPlayer_Statics::kReferenceCount + 1] = {};
  Object** m_all[kAllSlots] = {};
};

// RGB565 colours of the goldens; '.' is the target's background.
constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF, kYellow = 0xFFE0,
                   kCyan = 0x07FF, kBlack = 0x0000;
const Legend kColours = {{'R', kRed},   {'G', kGreen}, {'B', kBlue}, {'W', kWhite},
                         {'Y', kYellow}, {'C', kCyan},  {'K', kBlack}};
// The fill colour (ARGB) of each letter.
inline int32_t Argb(char c) {
  switch (c) {
    case 'R': return static_cast<int32_t>(0xFFFF0000);
    case 'G': return static_cast<int32_t>(0xFF00FF00);
    case 'B': return static_cast<int32_t>(0xFF0000FF);
    case 'W': return static_cast<int32_t>(0xFFFFFFFF);
    case 'Y': return static_cast<int32_t>(0xFFFFFF00);
    case 'C': return static_cast<int32_t>(0xFF00FFFF);
    default: return static_cast<int32_t>(0xFF000000);
  }
}

}  // namespace player_test
