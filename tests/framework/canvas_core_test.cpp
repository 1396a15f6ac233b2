// The canvas core: the frame step's pacing on a virtual clock, the frame-time
// measurement, the paint's guards (paused, re-entrant, before the first
// step), pause and resume, a Throwable escaping the frame, set-up run twice
// and the shared generator.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/canvas_test_support.h"
#include "runtime/interface.h"

namespace canvas_test {
namespace {

using CanvasCoreTest = CanvasTest;

TEST_F(CanvasCoreTest, StaticInitialiserSetsTheDesignValues) {
  EXPECT_EQ(S().framePeriodMs, 41);
  // The run state is -1 before set-up. Set-up makes it 0, and it goes back to -1 when a Throwable
  // escapes a frame.
  EXPECT_EQ(S().runState, -1);
  EXPECT_EQ(S().screenWidth, 320);
  EXPECT_EQ(S().screenHeight, 320);
  EXPECT_EQ(S().paused, 0);
  EXPECT_EQ(S().canvas, nullptr);
  EXPECT_EQ(managed_test::Text(S().textEncoding), u"UTF-8");
  ASSERT_NE(S().languageCodes, nullptr);
  ASSERT_EQ(S().languageCodes->Length(), 15);
  EXPECT_EQ(managed_test::Text(static_cast<String*>(S().languageCodes->Get(0))), u"en");
  EXPECT_EQ(managed_test::Text(static_cast<String*>(S().languageCodes->Get(14))), u"l14");
}

TEST_F(CanvasCoreTest, ConstructionAndSetUp) {
  TestCanvas* canvas = StartCanvas();
  EXPECT_EQ(S().canvas, canvas);
  EXPECT_EQ(rt->context.m_currentDisplayable, canvas);
  EXPECT_EQ(S().runState, 0);
  // Set-up leaves inPaint at 1 although no frame has been painted. NoPaintBeforeTheFirstFrameStep
  // relies on this state, where a repaint must paint nothing.
  EXPECT_EQ(S().inPaint, 1);
  EXPECT_EQ(S().lastFrameTimeMs, kStartMs);
  EXPECT_EQ(canvas->lastStepEndMs, kStartMs);
  ASSERT_NE(S().keyStates, nullptr);
  EXPECT_EQ(S().keyStates->Length(), 20);
  EXPECT_EQ(S().pendingKeyStates->Length(), 20);
  ASSERT_NE(S().random, nullptr);
  // java.util.Random does not store a seed as given: it XORs it with its multiplier and keeps the
  // low 48 bits. A match here shows that the generator was seeded with the clock's value at
  // set-up.
  EXPECT_EQ(S().random->State(), (kStartMs ^ 0x5DEECE66DLL) & ((int64_t{1} << 48) - 1));
  EXPECT_EQ(As<java_lang_Runnable>(canvas), static_cast<java_lang_Runnable*>(canvas));
}

// The sleep after a frame: what is left of the period, at least 1 ms.
TEST_F(CanvasCoreTest, FrameStepSleepsOutThePeriod) {
  struct Case {
    int32_t periodMs;
    int32_t spendMs;
    uint32_t sleepMs;
  };
  // With a period of 41, a 5 ms frame leaves 41 - 5 = 36. A 200 ms frame leaves -159, which is
  // raised to 1. The pairs 40/41 and 15/16 stand on both sides of the point where the remainder
  // reaches 0.
  const Case cases[] = {
      {41, 0, 41}, {41, 5, 36}, {41, 40, 1}, {41, 41, 1}, {41, 200, 1},
      {16, 5, 11}, {16, 40, 1}, {16, 15, 1}, {16, 16, 1},
  };
  TestCanvas* canvas = StartCanvas();
  for (const Case& c : cases) {
    S().framePeriodMs = c.periodMs;
    script.spendMs = c.spendMs;
    host.waits.clear();
    canvas->run();
    EXPECT_EQ(host.waits, std::vector<uint32_t>{c.sleepMs}) << "period " << c.periodMs << ", frame " << c.spendMs;
    // The step's end is stamped after the sleep, so it includes the time the sleep added to the
    // virtual clock.
    EXPECT_EQ(canvas->lastStepEndMs, host.now);
  }
  EXPECT_EQ(seen.size(), std::size(cases));
}

// A steady run: every frame measures one whole period.
TEST_F(CanvasCoreTest, FramesAreOnePeriodApart) {
  TestCanvas* canvas = StartCanvas();
  script.spendMs = 7;
  for (int i = 0; i < 4; ++i) canvas->run();
  ASSERT_EQ(seen.size(), 4u);
  // Starts at 1 because the first frame is measured from set-up and not from an earlier frame. For
  // the others, 7 ms of work and 34 ms of sleep make 41.
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].frameTimeMs, 41);
    EXPECT_EQ(seen[i].currentTimeMs - seen[i - 1].currentTimeMs, 41);
  }
}

TEST_F(CanvasCoreTest, ClockGoingBackSleepsTheFullPeriodAndMeasuresNoTime) {
  TestCanvas* canvas = StartCanvas();
  canvas->run();
  // The elapsed time is now -500. Subtracted from the period as it is, it would ask for a sleep of
  // 41 + 500 = 541 ms, so a negative value must count as 0.
  host.now -= 500;
  host.waits.clear();
  canvas->run();
  EXPECT_EQ(host.waits, std::vector<uint32_t>{41});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].frameTimeMs, 0);
  // Going back during the frame itself: the same full sleep.
  script.spendMs = -300;
  host.waits.clear();
  canvas->run();
  EXPECT_EQ(host.waits, std::vector<uint32_t>{41});
}

// frameTimeMs: the low 32 bits of the gap, then clamped to 0..1000.
TEST_F(CanvasCoreTest, FrameTimeIsClamped) {
  struct Case {
    int64_t gapMs;
    int32_t frameTimeMs;
  };
  // The last two gaps show the cut to 32 bits: 2^32 + 7 keeps only 7, while 2^31 + 5 becomes a
  // negative number and is clamped to 0, not to 1000.
  const Case cases[] = {
      {0, 0}, {41, 41}, {1000, 1000}, {1001, 1000}, {60000, 1000}, {-1, 0},
      {(int64_t{1} << 32) + 7, 7}, {(int64_t{1} << 31) + 5, 0},
  };
  TestCanvas* canvas = StartCanvas();
  for (const Case& c : cases) {
    // Set from the current clock in each case, because the sleep of the previous run has moved it.
    S().lastFrameTimeMs = host.now - c.gapMs;
    seen.clear();
    canvas->run();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].frameTimeMs, c.frameTimeMs) << "gap " << c.gapMs;
    // The stamp is the frame's real time, not the old stamp plus the clamped value, so one long
    // gap is not carried into later frames.
    EXPECT_EQ(S().lastFrameTimeMs, seen[0].currentTimeMs);
  }
}

TEST_F(CanvasCoreTest, NoPaintBeforeTheFirstFrameStep) {
  TestCanvas* canvas = StartCanvas();
  canvas->repaint();
  EXPECT_TRUE(seen.empty());
  canvas->run();
  // The refused repaint is dropped, not kept for later: the step paints one frame, not two.
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(CanvasCoreTest, PaintFromInsideTheFrameDoesNothing) {
  TestCanvas* canvas = StartCanvas();
  script.paintAgain = true;
  canvas->run();
  EXPECT_EQ(seen.size(), 1u);
  // The refused inner paint must leave the flag alone, and the outer one lowers it at its end.
  // Left at 1, it would block later paints.
  EXPECT_EQ(S().inPaint, 0);
}

TEST_F(CanvasCoreTest, PausedStepsSleepOneMillisecondAndPaintNothing) {
  TestCanvas* canvas = StartCanvas();
  canvas->run();
  canvas->hideNotify();
  EXPECT_EQ(S().paused, 1);
  host.waits.clear();
  for (int i = 0; i < 3; ++i) canvas->run();
  canvas->repaint();
  EXPECT_EQ(host.waits, (std::vector<uint32_t>{1, 1, 1}));
  EXPECT_EQ(seen.size(), 1u);
  // A clock that went back while paused pulls the step's end back with it.
  host.now -= 100;
  canvas->run();
  // The stamp is taken before the paused step's 1 ms sleep, hence one less than the clock.
  EXPECT_EQ(canvas->lastStepEndMs, host.now - 1);
}

TEST_F(CanvasCoreTest, ResumePaintsOneFrameWithNoGapAndForgetsHeldKeys) {
  TestCanvas* canvas = StartCanvas();
  canvas->keyPressed(-5);
  canvas->run();
  EXPECT_TRUE(CvLib::isKeyPressed(CvLib::kKeyFire));
  canvas->hideNotify();
  canvas->run();
  host.now += 3000;
  seen.clear();
  // showNotify paints by itself, without a frame step. The 3000 ms away must not count; merely
  // clamped, they would show as 1000.
  canvas->showNotify();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].resumed, 1);
  EXPECT_EQ(seen[0].frameTimeMs, 0);
  EXPECT_EQ(S().paused, 0);
  EXPECT_EQ(S().resumed, 0);
  EXPECT_EQ(canvas->lastStepEndMs, host.now);
  host.now += 5;
  canvas->run();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].resumed, 0);
  EXPECT_EQ(seen[1].frameTimeMs, 5);
  // No release was ever sent for this key, so only the resume can have cleared it.
  EXPECT_FALSE(CvLib::isKeyHeld(CvLib::kKeyFire));
}

// Resuming what is not paused (a start, an expose) changes nothing.
TEST_F(CanvasCoreTest, ResumeWithoutPauseDoesNothing) {
  TestCanvas* canvas = StartCanvas();
  canvas->run();
  // Pressed before showNotify and not yet seen by a step, so a resume that wrongly cleared the
  // keys would lose it.
  canvas->keyPressed(-5);
  canvas->showNotify();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(S().resumed, 0);
  canvas->run();
  EXPECT_TRUE(CvLib::isKeyPressed(CvLib::kKeyFire));
}

// An Exception ends the application in order; any other Throwable too, since
// left pending it would stop every later frame.
TEST_F(CanvasCoreTest, ThrowableEscapingTheFrameEndsTheApplication) {
  struct Case {
    int16_t throwClass;
    const char* line;
  };
  const Case cases[] = {
      {k_java_lang_RuntimeException,
       "CvLib: java_lang_RuntimeException escaped the frame: frame failed; the application ends"},
      {k_java_lang_Error, "CvLib: java_lang_Error escaped the frame: frame broke; the application ends"},
  };
  for (const Case& c : cases) {
    seen.clear();
    TestCanvas* canvas = StartCanvas();
    script.throwClass = c.throwClass;
    canvas->run();
    EXPECT_EQ(log.Take(), Lines{c.line});
    EXPECT_EQ(GetPendingException(), nullptr);
    EXPECT_EQ(S().runState, -1);
    EXPECT_EQ(S().inPaint, 0);
    EXPECT_EQ(S().resumed, 0);
    // The ending takes two steps: the one that threw keeps the key arrays, and the next run
    // releases them.
    EXPECT_NE(S().keyStates, nullptr);
    script.throwClass = 0;
    canvas->run();
    EXPECT_EQ(seen.size(), 1u) << "no frame after the one that threw";
    EXPECT_EQ(S().keyStates, nullptr);
    EXPECT_EQ(S().pendingKeyStates, nullptr);
    // A later key event finds no arrays and changes nothing.
    canvas->keyPressed(-5);
    CvLib::updateKeys();
    EXPECT_FALSE(CvLib::isKeyHeld(CvLib::kKeyFire));
    CvLib::StaticInit();
  }
}

TEST_F(CanvasCoreTest, QuitRequestEndsAtTheNextStep) {
  TestCanvas* canvas = StartCanvas();
  canvas->run();
  CvLib::requestQuit();
  host.waits.clear();
  canvas->run();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(S().keyStates, nullptr);
  EXPECT_TRUE(host.waits.empty()) << "the quit step does not sleep";
}

TEST_F(CanvasCoreTest, SecondInitializeChangesNothing) {
  TestCanvas* canvas = StartCanvas();
  ByteArray* keys = S().keyStates;
  ByteArray* pending = S().pendingKeyStates;
  java_util_Random* random = S().random;
  const int64_t state = random->State();
  canvas->run();
  // These changes would expose a second set-up: it would put back the screen width, and the moved
  // clock would give the generator another seed.
  S().screenWidth = 200;
  host.now += 12345;
  managed_test::Done(canvas->initialize());
  EXPECT_EQ(S().keyStates, keys);
  EXPECT_EQ(S().pendingKeyStates, pending);
  EXPECT_EQ(S().random, random);
  EXPECT_EQ(random->State(), state);
  EXPECT_EQ(S().runState, 0);
  EXPECT_EQ(S().screenWidth, 200);
}

TEST_F(CanvasCoreTest, SetRandomSeedMakesTheGeneratorOnceThenReseedsIt) {
  EXPECT_EQ(S().random, nullptr);
  CvLib::setRandomSeed(42);
  java_util_Random* random = S().random;
  ASSERT_NE(random, nullptr);
  EXPECT_EQ(random->State(), (42 ^ 0x5DEECE66DLL) & ((int64_t{1} << 48) - 1));
  // Moves the state on, so that the next check shows reseeding replaces it.
  random->nextInt();
  CvLib::setRandomSeed(-7);
  EXPECT_EQ(S().random, random);
  EXPECT_EQ(random->State(), (-7 ^ 0x5DEECE66DLL) & ((int64_t{1} << 48) - 1));
}

// The paint's Graphics is the one every drawing routine uses.
TEST_F(CanvasCoreTest, PaintPublishesItsGraphics) {
  TestCanvas* canvas = StartCanvas();
  canvas->run();
  EXPECT_EQ(S().currentGraphics, rt->context.m_screenGraphics);
  EXPECT_EQ(S().screenGraphics, rt->context.m_screenGraphics);
}

}  // namespace
}  // namespace canvas_test
