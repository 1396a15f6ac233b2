// The animation player against timings worked out by hand: frame times of
// 125 ms units, passes and endless loops, the end of an animation, restarts,
// and the pictures render paints at each step.

#include <gtest/gtest.h>

#include "framework/player_test_support.h"

namespace player_test {
namespace {

class AnimationPlayerTest : public PlayerTest {
 protected:
  // The player paints on a 3 x 1 target through CvLib's currentGraphics.
  void SetUp() override {
    PlayerTest::SetUp();
    m_target = std::make_unique<Target>(3, 1);
    m_cvlib.currentGraphics = m_target->g;
  }
  // The target after render on a fresh background.
  Grid Rendered(CvLibPlayer* p) {
    m_target->g->setColor(0x080808);
    m_target->g->fillRect(0, 0, 3, 1);
    p->render();
    return GridOf(m_target->image, kColours);
  }
  std::unique_ptr<Target> m_target;
};

// Three 1 x 1 fills (R, G, B), one frame each. Animation frames, each at
// x = its place in its animation so that the picture shows which one plays:
//   anim 0: R 1 unit, G 2 units, B 1 unit
//   anim 1: R 1 unit (one frame)
//   anim 2: G 0, B 0 (frames that take no time)
//   anim 3: R 0, G 1
//   anim 4: R 1, G 1
Bytes TimingSprite() {
  ByteList b;
  b.B({0, 0}).S32({0});
  b.S16({3});
  for (char c : {'R', 'G', 'B'}) b.B({0xFE}).S32({Argb(c)}).B({1, 1});
  b.S16({3}).B({0, 0, 0, 0}).B({1, 0, 0, 0}).B({2, 0, 0, 0});
  b.S16({3});
  for (int32_t f = 0; f < 3; ++f) b.B({1, 0}).S16({f});
  b.B({0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1});
  // frame, time, x, y, flags
  b.S16({10});
  b.B({0, 1, 0, 0, 0}).B({1, 2, 1, 0, 0}).B({2, 1, 2, 0, 0});
  b.B({0, 1, 0, 0, 0});
  b.B({1, 0, 0, 0, 0}).B({2, 0, 1, 0, 0});
  b.B({0, 0, 0, 0, 0}).B({1, 1, 1, 0, 0});
  b.B({0, 1, 0, 0, 0}).B({1, 1, 1, 0, 0});
  b.S16({5}).B({3, 0}).S16({0}).B({1, 0}).S16({3}).B({2, 0}).S16({4}).B({2, 0}).S16({6}).B({2, 0}).S16({8});
  return b.bytes;
}

TEST_F(AnimationPlayerTest, TwoPassesOfAnimationZeroStepByStep) {
  // Frames last 125, 250 and 125 ms; a pass is 500 ms.
  struct Step {
    int32_t dt, aframe, time, loops;
    bool done;
    const char* picture;
  };
  const Step steps[] = {
      {100, 0, 100, 1, false, "R.."},  // inside the first frame
      {25, 1, 0, 1, false, ".G."},     // exactly its length
      {249, 1, 249, 1, false, ".G."},  // the two-unit frame
      {1, 2, 0, 1, false, "..B"},
      {124, 2, 124, 1, false, "..B"},
      {1, 0, 0, 0, false, "R.."},      // second pass
      {500, 2, 0, 0, true, "..B"},     // three frames in one update; done on the last
      {1000, 2, 0, 0, true, "..B"},    // done: nothing moves
  };
  CvLibPlayer* p = NewCvLibPlayer(LoadSprite(TimingSprite()), 0, 0);
  p->setAnim(0, 2);
  EXPECT_FALSE(p->isAnimDone());
  for (const Step& s : steps) {
    p->update(s.dt);
    EXPECT_EQ(p->aframe, s.aframe) << s.dt;
    EXPECT_EQ(p->time, s.time) << s.dt;
    EXPECT_EQ(p->loops, s.loops) << s.dt;
    EXPECT_EQ(p->isAnimDone(), s.done) << s.dt;
    EXPECT_EQ(Rendered(p), Grid{s.picture}) << s.dt;
  }
  // Once done, asking for the same animation starts it again.
  p->setAnim(0, 1);
  EXPECT_EQ(p->aframe, 0);
  EXPECT_EQ(p->loops, 0);
  EXPECT_FALSE(p->isAnimDone());
  EXPECT_EQ(Rendered(p), Grid{"R.."});
}

TEST_F(AnimationPlayerTest, GameStepsOfFortyOneMillisecondsHoldAUnitThreeOrFourSteps) {
  CvLibPlayer* p = NewCvLibPlayer(LoadSprite(TimingSprite()), 0, 0);
  p->setAnim(4, 0);
  std::vector<int32_t> frames;
  for (int32_t i = 0; i < 13; ++i) {
    p->update(41);
    frames.push_back(p->aframe);
  }
  // Time after each step: 41, 82, 123 | 164 -> 39, 80, 121 | 162 -> 37, 78,
  // 119 | 160 -> 35, 76, 117 | 158 -> 33.
  EXPECT_EQ(frames, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0}));
  EXPECT_EQ(p->time, 33);
}

TEST_F(AnimationPlayerTest, EdgeCasesOfTiming) {
  ASprite* sprite = LoadSprite(TimingSprite());
  CvLibPlayer* p = NewCvLibPlayer(sprite, 0, 0);

  // Two frames of one unit, two passes: 375 ms is frame 1 of the second pass,
  // 500 ms the end on the last frame.
  p->setAnim(4, 2);
  p->update(375);
  EXPECT_EQ(p->aframe, 1);
  EXPECT_EQ(p->loops, 0);
  EXPECT_FALSE(p->isAnimDone());
  p->update(125);
  EXPECT_EQ(p->aframe, 1);
  EXPECT_TRUE(p->isAnimDone());

  // A running animation is not restarted, nor its count changed.
  p->setAnim(4, 3);
  p->update(125);
  p->setAnim(4, 1);
  EXPECT_EQ(p->aframe, 1);
  EXPECT_EQ(p->loops, 2);

  // One frame forever: a long update keeps the time past the last whole unit.
  p->setAnim(1, 0);
  p->update(1010);
  EXPECT_EQ(p->aframe, 0);
  EXPECT_EQ(p->time, 10);
  EXPECT_FALSE(p->isAnimDone());

  // A frame of time 0 passes even with dt 0.
  p->setAnim(3, 0);
  p->update(0);
  EXPECT_EQ(p->aframe, 1);
  EXPECT_EQ(p->time, 0);

  // Frames that all take no time: one pass per update, also when endless.
  p->setAnim(2, 0);
  p->update(0);
  EXPECT_EQ(p->aframe, 0);
  p->setAnim(CvLibPlayer::kNoAnim, 0);
  p->setAnim(2, 1000000000);
  p->update(10);
  EXPECT_EQ(p->aframe, 0);
  EXPECT_EQ(p->loops, 1000000000 - 2);
}

TEST_F(AnimationPlayerTest, WithoutAnimationNothingPlaysOrPaints) {
  ASprite* sprite = LoadSprite(TimingSprite());
  CvLibPlayer* p = NewCvLibPlayer(sprite, 1, 0);
  EXPECT_EQ(p->anim, -1);
  EXPECT_EQ(p->loops, -2);
  EXPECT_TRUE(p->isAnimDone());
  EXPECT_EQ(p->setFrame(0), -1);
  EXPECT_EQ(p->getAnimFrameCount(), -1);
  EXPECT_EQ(p->getFrameDuration(), 0);
  p->update(500);
  EXPECT_EQ(Rendered(p), Grid{"..."});

  // The set-up without arguments: no animation and done.
  CvLibPlayer* q = New<CvLibPlayer>();
  q->_init_();
  EXPECT_EQ(q->anim, -1);
  EXPECT_EQ(q->loops, 1);
  EXPECT_EQ(q->done, 1);
  EXPECT_TRUE(q->isAnimDone());
}

TEST_F(AnimationPlayerTest, FramesDurationsAndSpriteChanges) {
  ASprite* sprite = LoadSprite(TimingSprite());
  CvLibPlayer* p = NewCvLibPlayer(sprite, 0, 0);
  p->flags = CvLibPlayer::kFlagMirrorX;
  p->x = 2;
  p->setAnim(0, 0);
  EXPECT_EQ(p->getAnimFrameCount(), 3);
  EXPECT_EQ(p->getFrameDuration(), 125);
  // Mirrored about x = 2: a module at offset 0 covers x - 1, and the
  // animation frames' offsets run leftwards.
  EXPECT_EQ(Rendered(p), Grid{".R."});
  struct Case {
    int32_t n, aframe;
  };
  // A whole number of passes lands on frame 0, not past the last frame.
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{5, 2}, Case{6, 0}}) {
    p->update(60);
    EXPECT_EQ(p->setFrame(c.n), c.aframe) << c.n;
    EXPECT_EQ(p->aframe, c.aframe) << c.n;
    EXPECT_EQ(p->time, 0) << c.n;
  }
  p->setFrame(1);
  EXPECT_EQ(p->getFrameDuration(), 250);
  EXPECT_EQ(Rendered(p), Grid{"G.."});

  p->setSprite(sprite);
  EXPECT_EQ(p->anim, -1);
  EXPECT_EQ(p->loops, -2);
  EXPECT_EQ(Rendered(p), Grid{"..."});
}

}  // namespace
}  // namespace player_test
