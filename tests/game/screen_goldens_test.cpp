// The screens the menus' walk on the real binary cannot reach, drawn with
// the shipped art over a 320 x 320 screen and compared with their goldens:
// the field report of a mission that pays and of one that does not, which
// the script opens after a mission, and two overlays of the play screen:
// the script's choice box and the scope's sight.
//
// A golden that is missing or differs fails; CVL_UPDATE_GOLDENS=1 writes the
// pictures instead (look at them before committing them).

#include <cstdlib>
#include <fstream>

#include "classlib/lcdui_test_support.h"
#include "platform/png/png_decoder.h"
#include "text_names.h"
#include "game_test_support.h"

namespace game_test {
namespace {

class ScreenGoldenTest : public GameTest {
 protected:
  int32_t HeapBytes() const override { return 4 << 20; }
  void SetUp() override {
    GameTest::SetUp();
    canvas = StartCanvas();
    G().imageTable = NewObjectArray(k_javax_microedition_lcdui_Image, 2);
    G().spriteTable = NewObjectArray(k_ASprite, 17);
    cGame::resetProgress();
    Done(cGame::loadGame());
    // The fonts and texts as the first load leaves them, the menus' art,
    // and the level sprite that a level brings (the field report's reward).
    Done(cGame::handleFirstLoadState(canvas, cGame::kMessageEnter));
    Done(cGame::handleFirstLoadState(canvas, cGame::kMessageLeave));
    cGame::startLoading(cGame::kLoadMenus);
    while (!G().loadingDone) Done(cGame::loadStep());
    Done(CvLib::openPack(NewString("levelsprites")));
    W().levelSprites = NewObjectArray(k_ASprite, 30);
    W().levelSprites->Set(2, Value(cGame::createSprite(2, 1, 1, 1)));
    Done(CvLib::closePack());
    log.Take();
    screen = javax_microedition_lcdui_Image::createImage_size(320, 320);
    S().currentGraphics = NewGraphics(screen);
  }
  void TearDown() override {
    S().currentGraphics = nullptr;
    GameTest::TearDown();
  }

  // The state entered, updated and painted as its first frame does, soft
  // keys over it.
  void FirstFrame(int32_t state) {
    G().previousGameState = cGame::kStatePlay;
    G().gameState = state;
    Done(cGame::HandlerOf(state)(canvas, cGame::kMessageEnter));
    G().forceRepaint = 1;
    for (int32_t k = 0; k < CvLib::kGameKeyCount; ++k) S().keyStates->Set(k, 0);
    Done(cGame::HandlerOf(state)(canvas, cGame::kMessageUpdate));
    Done(cGame::HandlerOf(state)(canvas, cGame::kMessagePaint));
    cGame::paintSoftKeys(S().currentGraphics);
  }

  std::vector<uint16_t> Units() const {
    std::vector<uint16_t> units;
    for (int32_t y = 0; y < 320; ++y) {
      for (int32_t x = 0; x < 320; ++x) units.push_back(lcdui_test::UnitAt(screen, x, y));
    }
    return units;
  }

  void ExpectGolden(const std::string& name) {
    const std::string path = std::string(CVL_GAME_GOLDEN_DIR) + "/" + name + ".png";
    if (const char* update = std::getenv("CVL_UPDATE_GOLDENS"); update && *update == '1') {
      lcdui_test::Png p{320, 320, PNG_COLOR_TYPE_RGB, {}};
      for (uint16_t u : Units()) {
        p.samples.push_back(static_cast<uint8_t>((u >> 11) * 255 / 31));
        p.samples.push_back(static_cast<uint8_t>(((u >> 5) & 63) * 255 / 63));
        p.samples.push_back(static_cast<uint8_t>((u & 31) * 255 / 31));
      }
      const auto png = lcdui_test::EncodePng(p);
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
      return;
    }
    const std::string stored = Get(path);
    ASSERT_FALSE(stored.empty()) << "no golden " << path;
    PngImage golden = DecodePngImage(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
    ASSERT_EQ(golden.width, 320) << path;
    ASSERT_EQ(golden.height, 320) << path;
    std::vector<uint16_t> units;
    for (int32_t y = 0; y < golden.height; ++y) {
      for (int32_t x = 0; x < golden.width; ++x) units.push_back(golden.pixels[y * golden.pitchUnits + x]);
    }
    EXPECT_TRUE(units == Units()) << name << " differs from " << path;
  }

  cGame* canvas = nullptr;
  javax_microedition_lcdui_Image* screen = nullptr;
};

TEST_F(ScreenGoldenTest, TheFieldReportOfAMissionThatPays) {
  host.now = 256;  // the prompt's half of the blink
  G().missionIndex = 2;
  G().currency = 40;
  FirstFrame(cGame::kStateBriefing);
  EXPECT_EQ(G().currency, 140);
  ExpectGolden("briefing_reward");
}

TEST_F(ScreenGoldenTest, TheFieldReportOfTheFirstMissionWithoutThePrompt) {
  host.now = 0;
  G().missionIndex = 0;
  FirstFrame(cGame::kStateBriefing);
  ExpectGolden("briefing");
}

TEST_F(ScreenGoldenTest, TheChoiceBoxNamesItsSpeakerAndMarksTheChosenAnswer) {
  S().currentGraphics->setColor(0);
  S().currentGraphics->fillRect(0, 0, 320, 320);
  // Nothing without a player to ask.
  cGame::paintChoiceMenu();
  const auto blank = Units();
  Entity* speaker = NewEntity();
  G().choiceSpeaker = speaker;
  speaker->type = 4;  // a trigger zone: its name in params[13]
  speaker->params = NewIntArray(14);
  speaker->params->Set(13, 1000 + 126);  // "Quartermaster"; the thousands are not part of the number
  cGame::paintChoiceMenu();
  EXPECT_TRUE(Units() == blank);
  G().player = NewEntity();
  G().choiceTitle = CvLib::getString(225);  // "What'll it be?"
  G().choiceEntries = NewObjectArray(k_IntArray, 3);
  for (int32_t i = 0; i < 3; ++i) {
    IntArray* entry = NewIntArray(2);
    entry->Set(0, 218 + i);  // buy, sell, price
    G().choiceEntries->Set(i, entry);
  }
  G().choiceCount = 3;
  G().choiceSelection = 1;
  cGame::paintChoiceMenu();
  ExpectGolden("choice_box");
}

TEST_F(ScreenGoldenTest, TheScopesSightBlinksWhileItsLineIsBlocked) {
  S().currentGraphics->setColor(0);
  S().currentGraphics->fillRect(0, 0, 320, 320);
  // Clear: the sight, and the area above the bar cleared white once.
  G().playAreaClearPending = 1;
  G().scopeLineClear = 1;
  cGame::paintBlinkingPrompt(100, 120);
  EXPECT_EQ(G().playAreaClearPending, 0);
  // Blocked: the other sight while bit 9 of the clock is set, none without.
  G().scopeLineClear = 0;
  host.now = 512;
  cGame::paintBlinkingPrompt(220, 120);
  host.now = 0;
  cGame::paintBlinkingPrompt(160, 200);
  ExpectGolden("scope_sight");
}

}  // namespace
}  // namespace game_test
