// The interface sprite as the menus and popups use it: the rules that swing
// above and below a list or question and the arrows that sway beside a
// mission or help page are drawn anew every frame over the panel painted
// once, after their covers erase where they were drawn last. A cover that
// does not match its piece or the panel under it leaves a trail.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content_sprite_build.h"
#include "framework/sprite_test_support.h"
#include "runtime/local_roots.h"
#include "sprite_names.h"
#include "tools/archive_builder/formats/sprite_source.h"
#include "tools/archive_builder/formats/sprite_writer.h"

namespace fs = std::filesystem;

namespace {

class MenuArt : public sprite_test::SpriteTest {
 protected:
  void SetUp() override {
    sprite_test::SpriteTest::SetUp();
    ui = Load("interface.sprite");
    ui->buildModuleImages(0, 0, -1, -1);
  }

  static ASprite* Load(const char* name) {
    Diagnostics d;
    SpriteBuild out;
    EXPECT_TRUE(content_sprite::BuildNamed(name, &out, &d)) << d.Text();
    return sprite_test::LoadSprite(out.data);
  }

  static std::vector<uint16_t> Pixels(const sprite_test::Image* image) {
    const ShortArray* a = static_cast<const ShortArray*>(image->m_pixels);
    std::vector<uint16_t> px;
    for (int32_t y = 0; y < image->m_height; ++y) {
      for (int32_t x = 0; x < image->m_width; ++x) {
        px.push_back(static_cast<uint16_t>(a->Get(x + y * (image->m_pitch / 2))));
      }
    }
    return px;
  }

  // A piece drawn at `at` over the panel and then its cover drawn at the same
  // point leave the panel as it was, and the piece alone shows.
  struct Swing {
    int32_t piece, cover, x, y;
  };
  void ExpectNoTrail(int32_t panel, int32_t px, int32_t py, const std::vector<Swing>& swings,
                     const std::string& what) {
    sprite_test::Target& screen = *m_screen;
    screen.g->setColor(0x080808);
    screen.g->fillRect(0, 0, 320, 320);
    ui->paintFrame(screen.g, panel, px, py, 0);
    const std::vector<uint16_t> clean = Pixels(screen.image);
    for (const Swing& s : swings) {
      ui->paintFrame(screen.g, s.piece, s.x, s.y, 0);
      EXPECT_NE(Pixels(screen.image), clean) << what << ": frame " << s.piece << " at " << s.x << ", " << s.y;
      ui->paintFrame(screen.g, s.cover, s.x, s.y, 0);
      if (Pixels(screen.image) == clean) continue;
      ADD_FAILURE() << what << ": frame " << s.cover << " leaves frame " << s.piece << " at " << s.x << ", " << s.y;
      ui->paintFrame(screen.g, panel, px, py, 0);  // the next swing starts clean
    }
  }

  // The sprite and one screen for a test, kept from the collector while the
  // test paints.
  struct Held {
    explicit Held(MenuArt* test) : screen(320, 320) {
      roots[0] = test->ui;
      roots[1] = screen.image;
      roots[2] = screen.g;
      test->m_screen = &screen;
    }
    LocalRoots<3> roots;
    sprite_test::Target screen;
  };

  ASprite* ui = nullptr;
  sprite_test::Target* m_screen = nullptr;
};

// The list frame: r rows centred on y, the rules at 21 to 25 px from the
// first and last row, on the menu panel (lists of up to seven rows at y 160,
// the difficulty's three at 185) and on the popup (a question's rules placed
// by the popup's height).
TEST_F(MenuArt, SwingingRulesLeaveNoTrail) {
  Held held(this);
  const struct {
    int32_t y, fewest, most;
  } lists[] = {{160, 1, 7}, {185, 3, 3}};
  for (const auto& list : lists) {
    const int32_t listY = list.y;
    for (int32_t rows = list.fewest; rows <= list.most; ++rows) {
      const int32_t top = listY - ((rows - 1) * 15) / 2;
      const int32_t bottom = top + 15 * rows - 10;
      std::vector<Swing> swings;
      for (int32_t o = 21; o <= 25; ++o) {
        swings.push_back({kFrame_Interface_frameTop, kFrame_Interface_frameTopCover, 160, top - o});
        swings.push_back({kFrame_Interface_frameBottom, kFrame_Interface_frameBottomCover, 160, bottom + o});
      }
      ExpectNoTrail(kFrame_Interface_menuPanel, 160, 155, swings,
                    "list of " + std::to_string(rows) + " at " + std::to_string(listY));
    }
  }
  const int32_t d = ui->getFrameBoundHeight(kFrame_Interface_popupPanel) / 2;
  std::vector<Swing> swings;
  for (int32_t o = 21; o <= 25; ++o) {
    swings.push_back({kFrame_Interface_frameTop, kFrame_Interface_frameTopCover, 160, d - o + 98});
    swings.push_back({kFrame_Interface_frameBottom, kFrame_Interface_frameBottomCover, 160, d + o + 118});
  }
  ExpectNoTrail(kFrame_Interface_popupPanel, 160, 158, swings, "question");
  EXPECT_EQ(log.Take(), sprite_test::Lines{});
}

// The arrows sway 0 to 3 px outward: on the mission panel at y 51, on the
// help panel at y 80 in the menus and 81 in play.
TEST_F(MenuArt, SwayingArrowsLeaveNoTrail) {
  Held held(this);
  struct Screen {
    const char* what;
    int32_t panel, px, py, leftX, rightX, arrowY;
  };
  const Screen screens[] = {
      {"mission select", kFrame_Interface_missionPanel, 160, 160, 77, 258, 51},
      {"help in the menus", kFrame_Interface_helpPanel, 160, 116, 69, 246, 80},
      {"help in play", kFrame_Interface_helpPanel, 160, 117, 69, 246, 81},
  };
  for (const Screen& s : screens) {
    std::vector<Swing> swings;
    for (int32_t t = 0; t <= 3; ++t) {
      swings.push_back({kFrame_Interface_arrowLeft, kFrame_Interface_arrowLeftCover, s.leftX - t, s.arrowY});
      swings.push_back({kFrame_Interface_arrowRight, kFrame_Interface_arrowRightCover, s.rightX + t, s.arrowY});
    }
    ExpectNoTrail(s.panel, s.px, s.py, swings, s.what);
  }
  EXPECT_EQ(log.Take(), sprite_test::Lines{});
}

// The popup's height places a question's two answers and a choice's three
// entries; all of them, and a choice's speaker, lie inside the panel.
TEST_F(MenuArt, PopupHoldsItsAnswers) {
  const int32_t h = ui->getFrameBoundHeight(kFrame_Interface_popupPanel);
  const int32_t m = h / 2 + 98;
  const int32_t kHalfRow = 7;
  EXPECT_LE(m + 15 + kHalfRow, 158 + h / 2) << "the second answer of a question";
  EXPECT_GE(67 - kHalfRow, 147 - h / 2) << "a choice's speaker";
  EXPECT_LE(189 + 19 * 2 + kHalfRow, 147 + h / 2) << "a choice's third entry";
}

// The first load plays the studio's animation for 3.2 s (78 frames of 41
// ms) and centres it by its frame 0: the animation ends on frame 0, the whole
// picture, and reaches it with at least half a second to spare.
TEST_F(MenuArt, OpeningAnimationReachesItsWholePictureInTime) {
  ASprite* studio = Load("studio.sprite");
  LocalRoots<1> held;
  held[0] = studio;
  const int32_t steps = studio->getAFrameCount(0);
  ASSERT_GT(steps, 0);
  EXPECT_EQ(studio->getAFrameFrame(0, steps - 1), 0);
  int32_t before = 0;
  for (int32_t a = 0; a + 1 < steps; ++a) before += studio->getAFrameTime(0, a) * 125;
  EXPECT_LE(before, 78 * 41 - 500);
}

}  // namespace
