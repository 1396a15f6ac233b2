// The script's weapon commands: rounds given as items with their notice,
// the shop's articles with their prices, the poor and the full answers, and
// the scope shot a scene arms and ends.

#include <algorithm>

#include "game_test_support.h"

namespace game_test {
namespace {

// These tests drive the script's weapon commands against a player with a partly filled gun and
// seven grenades, then compare the rounds, the money, the notice and the game mode. Rounds can end
// up in the gun in hand, in the grenade belt or in the weapon stock, so the checks read all three.
// The table tests do not reset the player between rows, which makes the order of the rows part of
// their expected numbers. The constant is the in-game mode that shows a refused purchase, since
// the shop answers with a dialogue.
constexpr int32_t kDialogueMode = 1;

class WeaponScriptTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    cGame::resetProgress();
    G().scriptIntVariables = NewIntArray(2);
    player = NewEntity();
    player->id = 1;
    player->type = Entity::kTypePlayer;
    player->x = 200 * 256;
    player->y = 300 * 256;
    // The array must reach past slot 21, which is nonzero while the player looks through the
    // scope.
    player->params = NewIntArray(26);
    player->health = player->maxHealth = 100;
    Entity::addToWorld(player);
    player->weapon = Entity::newWeaponState(5);
    player->weapon->Set(Entity::kWeaponClip, 10);
    player->weapon->Set(Entity::kWeaponTotal, 100);
    player->grenades = Entity::newWeaponState(2);
    player->grenades->Set(Entity::kWeaponClip, 7);
    player->grenades->Set(Entity::kWeaponTotal, 7);
    G().player = player;
    G().playerId = 1;
    G().mapWidthTiles = G().mapHeightTiles = 40;
    log.Take();
  }
  void Run(int32_t opcode, int32_t p1 = -1, int32_t p2 = -1, int32_t p3 = -1, int32_t p4 = -1) {
    Done(cGame::executeScriptCommand(opcode, p1, p2, p3, p4));
  }
  // The notice's amount: what follows the text and the separator.
  std::string NoticeAmount() {
    const std::string text = managed_test::Narrow(managed_test::Text(G().noticeText));
    // The last separator is taken, so a " +" inside the text itself does no harm. Without a
    // separator the whole text comes back, and a failed comparison then shows what the notice
    // really said.
    const size_t plus = text.rfind(" +");
    return plus == std::string::npos ? text : text.substr(plus + 2);
  }
  int32_t Stock(int32_t weapon) { return G().weaponStock->Get(weapon); }

  Entity* player = nullptr;
};

TEST_F(WeaponScriptTest, GivenRoundsGoWhereTheyBelongAndTheNoticeSaysHowMany) {
  struct Case {
    const char* what;
    int32_t amount, weapon;
    std::string shown;
  };
  // The rows build on each other. The belt starts at 7 and holds 9, so 5 grenades add just 2, and
  // the last row then adds none. The notice shows what was added rather than what was offered, and
  // it appears even for zero.
  const Case cases[] = {
      {"the gun in hand", 12, 5, "12"},
      {"grenades up to nine", 5, 2, "2"},
      {"the rifle's stock", 3, 8, "3"},
      {"a full grenade belt adds nothing", 4, 2, "0"},
  };
  for (const Case& c : cases) {
    G().noticeTimer = 0;
    Run(133, c.amount, c.weapon, 0);
    EXPECT_EQ(NoticeAmount(), c.shown) << c.what;
    EXPECT_EQ(G().noticeTimer, 1500) << c.what;
  }
  // 100 + 12 rounds. The gift also topped up the clip from 10 to 30.
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponTotal), 112);
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClip), 30) << "the clip refilled";
  EXPECT_EQ(player->grenades->Get(Entity::kWeaponClip), 9);
  EXPECT_EQ(Stock(8), 3);
  log.Take();  // the fixture has no text pack
}

TEST_F(WeaponScriptTest, TheShopSellsWhatTheMoneyAndTheStockAllow) {
  struct Case {
    const char* what;
    int32_t currency, article;
    int32_t currencyAfter;
    int32_t weapon, stockAfter;  // -1: no stock looked at
    bool answered;               // a dialogue said poor or full
  };
  // Stocks carry over between rows, while the money is set anew. The rifle's 5 rounds cost 100, so
  // 120 leaves 20, and with 99 the stock stays at the 5 already bought. Sidearm rounds cost 50 and
  // go into the gun, so no stock is looked at. Article 5 neither charges nor answers.
  const Case cases[] = {
      {"grenades at exactly their price", 75, 3, 0, 2, 1, false},
      {"rifle rounds", 120, 4, 20, 8, 5, false},
      {"too poor for rifle rounds", 99, 4, 99, 8, 5, true},
      {"sidearm rounds go to the gun in hand", 60, 2, 10, -1, 0, false},
      {"a health upgrade", 100, 6, 0, -1, 0, false},
      {"too poor for a health upgrade", 40, 6, 40, -1, 0, true},
      {"an article without a purchase", 500, 5, 500, -1, 0, false},
  };
  for (const Case& c : cases) {
    G().currency = c.currency;
    // The mode is put back before each purchase, or the dialogue of an earlier refusal would count
    // as this row's answer.
    cGame::setInGameMode(0);
    Run(151, c.article);
    EXPECT_EQ(G().currency, c.currencyAfter) << c.what;
    if (c.weapon >= 0) {
      EXPECT_EQ(Stock(c.weapon), c.stockAfter) << c.what;
    }
    EXPECT_EQ(G().inGameMode == kDialogueMode, c.answered) << c.what;
  }
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponTotal), 200) << "100 sidearm rounds bought";
  EXPECT_EQ(player->maxHealth, 110);
  log.Take();
}

TEST_F(WeaponScriptTest, AFullStockIsAnsweredAndKeepsTheMoney) {
  // Ten rifle rounds are a full stock. The money is three times the price, so the refusal can only
  // come from the stock.
  G().weaponStock->Set(8, 10);
  G().currency = 300;
  Run(151, 4);
  EXPECT_EQ(G().currency, 300);
  EXPECT_EQ(G().inGameMode, kDialogueMode);
  const Lines said = log.Take();
  EXPECT_NE(std::find(said.begin(), said.end(), "getString: no text 217"), said.end()) << "the full stock's text";
  // Articles 0 and 1 mark their save byte, paid or not.
  cGame::setInGameMode(0);
  G().currency = 50;
  // Article 0 takes the 50 and sets byte 58 to 1. Article 1 then finds no money and opens the
  // dialogue, yet still writes its 0 to the same byte.
  Run(151, 0);
  EXPECT_EQ(G().currency, 0);
  EXPECT_EQ(G().SaveRecord->Get(58), 1);
  Run(151, 1);
  EXPECT_EQ(G().SaveRecord->Get(58), 0);
  EXPECT_EQ(G().inGameMode, kDialogueMode);
  log.Take();
}

TEST_F(WeaponScriptTest, TheScriptedScopeShotArmsTheScopeAndAMissEndsIt) {
  Entity_Statics* s = EntityStatics("test");
  s->crosshair = NewIntArray(2);
  CvLib_Statics* lib = CvLibStatics("test");
  // No canvas is started in this test, so the key states and the crosshair that the scope code
  // uses are created by hand.
  lib->keyStates = NewByteArray(CvLib::kGameKeyCount);
  Run(148, 77, 5, 6);
  EXPECT_EQ(s->scopeShotPending, 1);
  EXPECT_EQ(player->params->Get(21), 1);
  EXPECT_EQ(s->crosshair->Get(0), player->x);
  // The crosshair starts 40 pixels above the player, as 40 * 256 = 10240.
  EXPECT_EQ(s->crosshair->Get(1), player->y - 10240);
  EXPECT_EQ(G().scopeShotTarget, 77);
  EXPECT_EQ(Stock(8), 1) << "one round for the shot";
  // Fire with a clear line: nothing under the crosshair, a miss.
  G().scopeLineClear = 1;
  lib->keyStates->Set(CvLib::kKeyFire, 1);
  Done(Entity::updateScope(player));
  EXPECT_EQ(s->scopeShotPending, 0);
  EXPECT_EQ(player->params->Get(21), 0) << "the scope left";
  EXPECT_EQ(player->weapon->Get(Entity::kWeaponClip), 9);
  EXPECT_EQ(s->noisePoint->Get(1), player->y - 10240) << "heard where it struck";
  log.Take();
}

TEST_F(WeaponScriptTest, LeavingTheScopeByScriptKeepsTheCamera) {
  // Setting the slot by hand stands in for an open scope, so leaving can be tested without arming
  // a shot first.
  player->params->Set(21, 1);
  G().backgroundEntity = nullptr;
  Run(150);
  EXPECT_EQ(player->params->Get(21), 0);
  EXPECT_EQ(G().cameraLocked, 0) << "the lock serves one leave";
  EXPECT_EQ(player->state, 128);
  log.Take();
}

}  // namespace
}  // namespace game_test
