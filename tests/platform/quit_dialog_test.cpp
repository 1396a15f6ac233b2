// The quit dialog on a plain window (SDL's dummy video driver): its picture
// at the places its layout names, and the answers that key and pointer
// releases give. The same dialog in a real window is played by
// tests/e2e/quit_dialog_window.sh.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/window/quit_dialog.h"
#include "support/fake_host.h"
#include "support/log_lines.h"

namespace {

// At steps through the picture by kW, so it can read only dialogs that were built with this width.
constexpr int32_t kW = 320;
constexpr int32_t kH = 320;

// Keeps the top five, six and five bits of the channels: 0xCCCCCC becomes 0xCE79.
uint16_t Rgb565(int32_t rgb) {
  return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

// The event just waits in SDL's queue until the dialog pumps its messages. A failed assertion
// leaves this function, not the calling test.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 0); }

// No press is sent first, because the dialog answers to releases alone.
void ReleaseKey(SDLKey key) {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.type = SDL_KEYUP;
  e.key.keysym.sym = key;
  Push(e);
}

// SDL's button event stores unsigned 16-bit coordinates, so a negative position would wrap to a
// large one.
void ReleasePointer(int32_t x, int32_t y) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<Uint16>(x);
  e.button.y = static_cast<Uint16>(y);
  Push(e);
}

class QuitDialogTest : public ::testing::Test {
 protected:
  // Taking the lines also removes them, so a test that expects a log line must take it itself or
  // fail here.
  void TearDown() override { EXPECT_EQ(log.Take(), test_support::Lines{}) << "log lines no test looked at"; }

  uint16_t At(const QuitDialog& d, int32_t x, int32_t y) { return d.Picture()[static_cast<size_t>(y * kW + x)]; }
  // Whether any pixel of the w x h area has the colour.
  bool Holds(const QuitDialog& d, int32_t x, int32_t y, int32_t w, int32_t h, int32_t rgb) {
    // Both sides are compared as 565 values, so colours that differ just in the dropped low bits
    // count as equal.
    for (int32_t j = y; j < y + h; ++j) {
      for (int32_t i = x; i < x + w; ++i) {
        if (At(d, i, j) == Rgb565(rgb)) return true;
      }
    }
    return false;
  }

  FakeHost host;
  test_support::LogLines log;
};

TEST_F(QuitDialogTest, PaintsItsBoxRowsAndSoftKeyBar) {
  QuitDialog d(host, kW, kH);
  ASSERT_FALSE(d.IsClosed());
  // Painting happens while messages are pumped, and the first pump paints once without any event.
  d.PumpMessages();
  ASSERT_EQ(d.PaintCount(), 1);
  const QuitDialogLayout l = QuitDialogLayoutFor(kW, kH);
  EXPECT_EQ(l.boxX, 75);
  EXPECT_EQ(l.boxY, 103);
  struct Spot {
    const char* what;
    int32_t x, y, rgb;
  };
  // The frame is checked across its left edge: outline at boxX, white one pixel in, the second
  // outline two pixels in. No carries the selection colour from the start.
  const Spot spots[] = {
      {"screen", 5, 5, 0x000000},
      {"shadow", l.boxX + l.boxW + 2, l.boxY + l.boxH + 2, 0xCCCCCC},
      {"outer outline", l.boxX, l.boxY + 50, 0x3D3936},
      {"between the outlines", l.boxX + 1, l.boxY + 50, 0xFFFFFF},
      {"inner outline", l.boxX + 2, l.boxY + 50, 0x3D3936},
      {"box", l.boxX + 10, l.boxY + 10, 0xFFFFFF},
      {"No selected", l.barX, l.noY, 0xEEEEEE},
      {"Yes not selected", l.barX, l.yesY, 0xFFFFFF},
      {"soft-key bar", kW - 1, kH - 1, 0xEEEEEE},
      {"above the soft-key bar", kW - 1, l.softBarY - 1, 0x000000},
  };
  for (const Spot& s : spots) {
    EXPECT_EQ(At(d, s.x, s.y), Rgb565(s.rgb)) << s.what;
  }
  // The texts: dark strokes on the question lines, both rows and the label.
  EXPECT_TRUE(Holds(d, l.boxX + 4, l.questionY, l.boxW - 8, 12, 0x000000));
  EXPECT_TRUE(Holds(d, l.boxX + 4, l.questionY + 16, l.boxW - 8, 12, 0x000000));
  EXPECT_TRUE(Holds(d, l.barX, l.yesY + 6, l.barW, 12, 0x000000));
  EXPECT_TRUE(Holds(d, l.barX, l.noY + 6, l.barW, 12, 0x000000));
  EXPECT_TRUE(Holds(d, l.labelX, l.labelY, 72, 12, 0x000000));
  EXPECT_FALSE(Holds(d, 100, l.labelY, 200, 12, 0x000000)) << "the label stands at the left";

  // A new selection repaints.
  ReleaseKey(SDLK_UP);
  d.PumpMessages();
  EXPECT_EQ(d.PaintCount(), 2);
  // The two rows swap colours, so the old selection is cleared as well as the new one marked.
  EXPECT_EQ(At(d, l.barX, l.yesY), Rgb565(0xEEEEEE));
  EXPECT_EQ(At(d, l.barX, l.noY), Rgb565(0xFFFFFF));
  d.PumpMessages();
  EXPECT_EQ(d.PaintCount(), 2) << "nothing changed";
}

TEST_F(QuitDialogTest, KeyReleasesSelectAndClose) {
  struct Case {
    std::vector<SDLKey> keys;
    int32_t answer;
    bool closed;
  };
  // Up and 2 choose Yes, Down and 8 choose No. Return, 5 and F1 close with the current choice,
  // which is No at first, while F4 closes with Yes whatever was chosen. Space, Escape and y do
  // nothing.
  const Case cases[] = {
      {{}, QuitDialog::kNo, false},
      {{SDLK_UP}, QuitDialog::kYes, false},
      {{SDLK_UP, SDLK_DOWN}, QuitDialog::kNo, false},
      {{SDLK_2}, QuitDialog::kYes, false},
      {{SDLK_2, SDLK_8}, QuitDialog::kNo, false},
      {{SDLK_SPACE, SDLK_ESCAPE, SDLK_y}, QuitDialog::kNo, false},
      {{SDLK_F4}, QuitDialog::kYes, true},
      {{SDLK_RETURN}, QuitDialog::kNo, true},
      {{SDLK_UP, SDLK_RETURN}, QuitDialog::kYes, true},
      {{SDLK_UP, SDLK_5}, QuitDialog::kYes, true},
      {{SDLK_F1}, QuitDialog::kNo, true},
      {{SDLK_RETURN, SDLK_UP}, QuitDialog::kNo, true},  // nothing after the close
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.keys.begin(), c.keys.end())));
    QuitDialog d(host, kW, kH);
    d.PumpMessages();
    for (SDLKey key : c.keys) ReleaseKey(key);
    d.PumpMessages();
    EXPECT_EQ(d.Answer(), c.answer);
    EXPECT_EQ(d.IsClosed(), c.closed);
    // The last case closes on Return with Up still queued. Anything left over is thrown away so
    // that it cannot reach the dialog of the next case.
    SDL_Event left;
    while (SDL_PollEvent(&left)) {
    }
  }
}

TEST_F(QuitDialogTest, PointerReleasesSelectRowsAndClose) {
  const QuitDialogLayout l = QuitDialogLayoutFor(kW, kH);
  const int32_t yes[2] = {kW / 2, l.yesY + 5};
  const int32_t no[2] = {kW / 2, l.noY + 20};
  struct Case {
    const char* name;
    std::vector<std::vector<int32_t>> releases;
    int32_t answer;
    bool closed;
  };
  // A release on the other row moves the selection, and another on the row just selected closes
  // the dialog. With yes, no, yes the row changes each time, so it stays open. The points at barX
  // - 1 and yesY + rowH lie one pixel outside the Yes row, and in the soft-key bar only the label
  // at the left reacts.
  const Case cases[] = {
      {"yes once", {{yes[0], yes[1]}}, QuitDialog::kYes, false},
      {"yes twice", {{yes[0], yes[1]}, {yes[0], yes[1]}}, QuitDialog::kYes, true},
      {"no twice", {{no[0], no[1]}, {no[0], no[1]}}, QuitDialog::kNo, true},
      {"yes, no, yes", {{yes[0], yes[1]}, {no[0], no[1]}, {yes[0], yes[1]}}, QuitDialog::kYes, false},
      {"beside the bar", {{l.barX - 1, l.yesY + 5}, {l.barX - 1, l.yesY + 5}}, QuitDialog::kNo, false},
      {"between the rows", {{kW / 2, l.yesY + l.rowH}}, QuitDialog::kNo, false},
      {"the soft-key label", {{10, kH - 10}}, QuitDialog::kNo, true},
      {"the soft-key bar's right", {{kW - 10, kH - 10}}, QuitDialog::kNo, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuitDialog d(host, kW, kH);
    d.PumpMessages();
    for (const auto& r : c.releases) ReleasePointer(r[0], r[1]);
    d.PumpMessages();
    EXPECT_EQ(d.Answer(), c.answer);
    EXPECT_EQ(d.IsClosed(), c.closed);
  }
}

TEST_F(QuitDialogTest, AsksUntilAnsweredAndRefusesAWindowItCannotDraw) {
  QuitDialog d(host, kW, kH);
  // Both releases are queued before Ask, which does not return until the dialog is closed and
  // would otherwise wait with nobody to answer.
  ReleaseKey(SDLK_UP);
  ReleaseKey(SDLK_F1);
  EXPECT_EQ(d.Ask(), QuitDialog::kYes);
  EXPECT_TRUE(d.IsClosed());

  // An odd width is refused: the dialog is closed from the start, so Ask returns No at once
  // instead of waiting. The refusal is logged, and the line is taken below to satisfy TearDown.
  QuitDialog odd(host, 321, 320);
  EXPECT_TRUE(odd.IsClosed());
  EXPECT_EQ(odd.Ask(), QuitDialog::kNo);
  EXPECT_EQ(log.Take(), test_support::Lines{"plain window QuitDialog: no window of 321 x 320"});
}

}  // namespace
