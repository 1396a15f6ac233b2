/*
 * Checks the parser that turns a text of numbered lines into key and window events for given
 * frames. The events come out ordered by frame, whatever the order of the lines, and a bad line
 * fails the parse with a message that starts with its place.
 */
#include "platform/host/key_script.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

namespace {

using Kind = ScriptEvent::Kind;

TEST(KeyScript, ParsesEventsInFrameOrder) {
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("# start\n"
                             "10 tap escape\n"
                             "3 press return   # fire\n"
                             "4 release 13\n"
                             "20 focus 0\n"
                             "21 expose\n"
                             "22 phone\n"
                             "25 test-damage 40\n"
                             "30 quit\n",
                             &events, &error))
      << error;
  // Eight lines give nine events, because a tap is split into a press and a release.
  ASSERT_EQ(events.size(), 9u);
  // The line for frame 3 stands second in the text but comes first here.
  EXPECT_EQ(events[0].frame, 3);
  EXPECT_EQ(events[0].kind, Kind::kPress);
  EXPECT_EQ(events[0].sym, SDLK_RETURN);
  // The script gave this key as the number 13, which is the value of SDLK_RETURN.
  EXPECT_EQ(events[1].sym, SDLK_RETURN);
  EXPECT_EQ(events[1].kind, Kind::kRelease);
  EXPECT_EQ(events[2].frame, 10);
  EXPECT_EQ(events[2].sym, SDLK_ESCAPE);
  // The release of the tap falls one frame after its press at frame 10.
  EXPECT_EQ(events[3].frame, 11);
  EXPECT_EQ(events[3].kind, Kind::kRelease);
  EXPECT_EQ(events[4].kind, Kind::kFocus);
  EXPECT_EQ(events[4].gain, 0);
  EXPECT_EQ(events[5].kind, Kind::kExpose);
  EXPECT_EQ(events[6].kind, Kind::kPhone);
  EXPECT_EQ(events[7].kind, Kind::kTestDamage);
  EXPECT_EQ(events[7].amount, 40);
  EXPECT_EQ(events[8].kind, Kind::kQuit);
}

TEST(KeyScript, KeyNamesFollowSdl) {
  EXPECT_EQ(KeysymFromName("a"), SDLK_a);
  EXPECT_EQ(KeysymFromName("5"), SDLK_5);
  EXPECT_EQ(KeysymFromName("F11"), SDLK_F11);
  // SDL names the keypad digits in brackets, which keeps them apart from the digits of the main
  // row.
  EXPECT_EQ(KeysymFromName("[1]"), SDLK_KP1);
  EXPECT_EQ(KeysymFromName("up"), SDLK_UP);
  // An unknown name gives -1.
  EXPECT_EQ(KeysymFromName("nosuchkey"), -1);
}

TEST(KeyScript, RejectsBadLinesWithTheirNumber) {
  const char* bad[] = {"x press a\n",  "1 press nosuchkey\n", "1 jump\n",
                       "1\n2 focus 2\n", "1 test-damage\n",     "1 test-damage -5\n"};
  for (const char* text : bad) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(text, &events, &error)) << text;
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
  }
}

}  // namespace
