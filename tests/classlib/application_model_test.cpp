// The application model without a shell: the MIDlet's properties from
// "app.jad" in a small archive written out by hand, the browser request
// against a fake host, Display, Canvas and GameCanvas, and the paint of a
// frame into a screen image over native pixels.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "classlib/javax_microedition_lcdui/canvas.h"
#include "classlib/javax_microedition_lcdui/display.h"
#include "classlib/javax_microedition_lcdui/game_canvas.h"
#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "classlib/javax_microedition_lcdui/screen_context.h"
#include "classlib/javax_microedition_lcdui/screen_image.h"
#include "classlib/javax_microedition_midlet/midlet.h"
#include "idle_midlet.h"
#include "platform/host/host.h"
#include "runtime/hashtable.h"
#include "stream_test_support.h"
#include "support/fake_host.h"

namespace stream_test {
namespace {

using Canvas = javax_microedition_lcdui_Canvas;
using Display = javax_microedition_lcdui_Display;
using GameCanvas = javax_microedition_lcdui_game_GameCanvas;
using Graphics = javax_microedition_lcdui_Graphics;
using MIDlet = javax_microedition_midlet_MIDlet;

// What a paint saw of the screen's context on entry.
struct SeenState {
  int32_t translateX, translateY, clipX, clipY, clipW, clipH, color;
  bool operator==(const SeenState&) const = default;
};

// Records what it is sent in its own scalar fields; with `scribble` its paint
// leaves the context translated, clipped and coloured.
class RecordingCanvas final : public Canvas {
 public:
  // The class goes under Canvas's own registry index, so it may add scalar fields but no reference
  // fields.
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Canvas;
  void paint(Graphics* g) override {
    ++m_paints;
    // Taken before the scribbling below, so it shows what PaintFrame handed over and not what this
    // paint changed.
    m_seen = {g->getTranslateX(), g->getTranslateY(), g->getClipX(),  g->getClipY(),
              g->getClipWidth(),  g->getClipHeight(), g->getColor()};
    if (m_scribble) {
      g->translate(7, 9);
      g->setClip(1, 2, 3, 4);
      g->setColor(0x123456);
    }
  }
  void keyPressed(int32_t code) override { m_lastPressed = code; }
  void keyReleased(int32_t code) override { m_lastReleased = code; }

  int32_t m_paints;
  SeenState m_seen;
  uint8_t m_scribble;
  int32_t m_lastPressed;
  int32_t m_lastReleased;
};

// High byte first, as the archive index stores its numbers; Put32 builds on this by writing its
// upper half first.
void Put16(ByteVector* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v >> 8));
  out->push_back(static_cast<uint8_t>(v));
}
void Put32(ByteVector* out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}

// An archive of one entry: count, name, offset (just past the index), size.
ByteVector ArchiveOf(const std::string& name, const std::string& data) {
  ByteVector a;
  Put16(&a, 1);
  Put16(&a, static_cast<uint32_t>(name.size()));
  a.insert(a.end(), name.begin(), name.end());
  // The offset counts from the start of the file: 2 bytes of count, 2 of name length, the name,
  // then 4 each for offset and size. For "app.jad" that is 2 + 2 + 7 + 8 = 19.
  Put32(&a, static_cast<uint32_t>(2 + 2 + name.size() + 8));
  Put32(&a, static_cast<uint32_t>(data.size()));
  a.insert(a.end(), data.begin(), data.end());
  return a;
}

// Gives each test its own folder for "data.bar" and a fake host. The host is a member of the
// fixture, so TearDown unsets it before the fixture goes away.
class ApplicationModelTest : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    SetHost(&m_host);
  }
  void TearDown() override {
    SetHost(nullptr);
    FolderTest::TearDown();
  }

  // Must run before NewMidlet, because the properties are already in place once the MIDlet has
  // been initialised.
  void PutDescriptor(const std::string& text) { Put(Real("data.bar"), ArchiveOf("app.jad", text)); }

  static MIDlet* NewMidlet() {
    midlet_test::IdleMidlet* midlet = New<midlet_test::IdleMidlet>();
    midlet->_init_();
    return midlet;
  }

  static std::u16string Property(MIDlet* midlet, const char16_t* key) { return Text(midlet->getAppProperty(Str(key))); }

  // A screen image over native pixels, made the context's screen.
  void BindScreen() {
    // The image draws straight into this vector, so it must not be resized while the image is
    // bound. A row is 320 pixels of 2 bytes, hence the stride of 640.
    m_pixels.assign(320 * 320, 0);
    ScreenImage* image = NewScreenImage();
    image->bindPixels(320, 320, m_pixels.data(), 640);
    ASSERT_TRUE(SetScreen(rt->context, image));
    // Binding logs one line; taking it here keeps it out of the log checks of the tests that
    // follow.
    EXPECT_EQ(log.Take(), Lines{"m_screenGraphics"});
  }

  // The context's current displayable is the only thing that holds the canvas, which the
  // collection test relies on.
  RecordingCanvas* MakeCurrentCanvas() {
    RecordingCanvas* canvas = New<RecordingCanvas>();
    rt->context.m_currentDisplayable = canvas;
    return canvas;
  }

  Graphics* ScreenGraphics() { return static_cast<Graphics*>(rt->context.m_screenGraphics); }

  FakeHost m_host;
  std::vector<uint16_t> m_pixels;
};

// ------------------------------------------------------------ properties

TEST_F(ApplicationModelTest, PropertiesFollowThePropertyFileRules) {
  // Each case gives the descriptor text, the full set of properties expected from it and the log
  // lines it may cause. In the first, "B :  2 " yields key "B" and value "2", so spaces go on both
  // sides of the colon as well as at the line's end.
  const struct {
    const char* name;
    std::string text;
    std::vector<std::pair<std::u16string, std::u16string>> properties;
    Lines log;
  } cases[] = {
      {"trimmed, carriage return dropped", "A: 1\r\nB :  2 \n", {{u"A", u"1"}, {u"B", u"2"}}, {}},
      {"last line without a line end", "K: v\nLast: here", {{u"K", u"v"}, {u"Last", u"here"}}, {}},
      {"a later duplicate wins", "K: one\nK: two\n", {{u"K", u"two"}}, {}},
      {"values keep later colons", "Link: https://x.invalid/a:b\n", {{u"Link", u"https://x.invalid/a:b"}}, {}},
      {"bytes are ISO-8859-1", "Name: caf\xE9\n", {{u"Name", u"caf\u00E9"}}, {}},
      {"a line without a colon is skipped", "A: 1\njunk\nB: 2\n", {{u"A", u"1"}, {u"B", u"2"}},
       {"app.jad line 2: no ':'"}},
      {"blank lines are skipped quietly", "A: 1\n\n\nB: 2\n", {{u"A", u"1"}, {u"B", u"2"}}, {}},
      {"an empty descriptor", "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the index kept from the previous case; otherwise the new "data.bar" could be looked up
    // through the old offsets and sizes.
    javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
    PutDescriptor(c.text);
    MIDlet* midlet = NewMidlet();
    ASSERT_NE(midlet->m_properties, nullptr);
    // The size catches what the lookups below cannot: an extra property made from a junk or blank
    // line.
    EXPECT_EQ(midlet->m_properties->size(), static_cast<int32_t>(c.properties.size()));
    for (const auto& [key, value] : c.properties) {
      EXPECT_EQ(Property(midlet, key.c_str()), value) << managed_test::Narrow(key);
    }
    EXPECT_EQ(log.Take(), c.log);
    EXPECT_EQ(TakePending(), kNothingPending);
  }
}

TEST_F(ApplicationModelTest, AMissingKeyOrDescriptorGivesNull) {
  PutDescriptor("A: 1\n");
  MIDlet* midlet = NewMidlet();
  EXPECT_EQ(midlet->getAppProperty(Str(u"B")), nullptr);
  EXPECT_EQ(midlet->getAppProperty(Str(u"a")), nullptr);  // keys are exact

  javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
  // The archive is readable but has no "app.jad". The descriptor is then null, while the MIDlet
  // still gets a table, an empty one, so lookups need no special case.
  Put(Real("data.bar"), ArchiveOf("other.txt", "A: 1\n"));
  EXPECT_EQ(MIDlet::readAppDescriptor(), nullptr);
  MIDlet* bare = NewMidlet();
  EXPECT_EQ(bare->m_properties->size(), 0);
  EXPECT_EQ(bare->getAppProperty(Str(u"A")), nullptr);
  EXPECT_EQ(log.Take(), Lines{});
}

// Bytes turn into characters one for one, 0xE9 into U+00E9 and 0xFF into U+00FF, and the line end
// stays in the text.
TEST_F(ApplicationModelTest, TheDescriptorIsOneStringOfItsBytes) {
  PutDescriptor(std::string("X: \xE9\xFF\n", 6));
  String* text = MIDlet::readAppDescriptor();
  EXPECT_EQ(Text(text), u"X: \u00E9\u00FF\n");
}

// ---------------------------------------------------------- the browser

TEST(BrowserAddress, UnitsBecomeTheAddressTheBrowserGets) {
  const struct {
    std::u16string units;
    bool accepted;
    std::string address;
  } cases[] = {
      {u"https://example.invalid/page?a=1&b=2", true, "https://example.invalid/page?a=1&b=2"},
      {u"http://x.invalid/a b", true, "http://x.invalid/a%20b"},
      {u"http://x.invalid/caf\u00E9", true, "http://x.invalid/caf%C3%A9"},
      {u"http://x.invalid/\u20AC", true, "http://x.invalid/%E2%82%AC"},
      {u"http://x.invalid/\U0001F600", true, "http://x.invalid/%F0%9F%98%80"},
      {std::u16string(u"http://x.invalid/\0tail", 22), true, "http://x.invalid/"},
      {u"http://x.invalid/\xD83D", false, ""},
      {u"http://x.invalid/\xDE00x", false, ""},
      {u"http://x.invalid/" + std::u16string(199 - 17, u'a'), true, "http://x.invalid/" + std::string(199 - 17, 'a')},
      {u"http://x.invalid/" + std::u16string(200 - 17, u'a'), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(managed_test::Narrow(c.units));
    // A refused address must leave the caller's string alone, so it starts with text that no case
    // produces.
    std::string address = "unchanged";
    EXPECT_EQ(BrowserAddressOf(c.units.data(), static_cast<int32_t>(c.units.size()), &address), c.accepted);
    EXPECT_EQ(address, c.accepted ? c.address : "unchanged");
  }
}

TEST_F(ApplicationModelTest, ARefusedBrowserRequestAnswersFalseAndGoesOn) {
  PutDescriptor("");
  MIDlet* midlet = NewMidlet();
  // The host records the address but reports failure. That alone makes the answer false and adds
  // nothing to the log, as the check at the end shows.
  m_host.browserStarts = false;
  EXPECT_FALSE(midlet->platformRequest(Str(u"https://example.invalid/x")));
  EXPECT_EQ(m_host.opened, std::vector<std::string>{"https://example.invalid/x"});

  // Too long: the host never sees it.
  EXPECT_FALSE(midlet->platformRequest(Str(u"https://example.invalid/" + std::u16string(200, u'a'))));
  EXPECT_EQ(m_host.opened.size(), 1u);
  // A null address is answered with false too, and leaves a message and a stack trace in the log.
  EXPECT_FALSE(midlet->platformRequest(nullptr));
  EXPECT_EQ(log.Take(), (Lines{"platformRequest: address refused", "platformRequest url=null", "stacktrace:"}));
}

// -------------------------------------------------- Display and Canvas

TEST_F(ApplicationModelTest, EveryDisplayIsNewAndAllSetTheSameCurrentDisplayable) {
  // A null MIDlet is accepted here. The displays are separate objects, but the current displayable
  // lives in the context, so setting it through one replaces what the other set.
  Display* a = Display::getDisplay(nullptr);
  Display* b = Display::getDisplay(nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->isColor());
  // 65536 is 2 to the power 16, matching the 16-bit pixels of the screen.
  EXPECT_EQ(a->numColors(), 65536);
  RecordingCanvas* first = New<RecordingCanvas>();
  RecordingCanvas* second = New<RecordingCanvas>();
  a->setCurrent(first);
  EXPECT_EQ(rt->context.m_currentDisplayable, first);
  b->setCurrent(second);
  EXPECT_EQ(rt->context.m_currentDisplayable, second);
  a->setCurrent(nullptr);
  EXPECT_EQ(rt->context.m_currentDisplayable, nullptr);
}

TEST_F(ApplicationModelTest, ACanvasIsTheScreensSize) {
  RecordingCanvas* canvas = New<RecordingCanvas>();
  EXPECT_EQ(canvas->getWidth(), 0);  // no screen yet
  BindScreen();
  EXPECT_EQ(canvas->getWidth(), 320);
  EXPECT_EQ(canvas->getHeight(), 320);
}

TEST_F(ApplicationModelTest, KeysReachTheCurrentCanvasOnly) {
  KeyPressed(rt->context, 5);  // nothing current: nobody
  RecordingCanvas* canvas = MakeCurrentCanvas();
  KeyPressed(rt->context, -5);
  KeyReleased(rt->context, 2001);
  EXPECT_EQ(canvas->m_lastPressed, -5);
  EXPECT_EQ(canvas->m_lastReleased, 2001);
  // A Display can stand in this slot although it gets no keys. The key 7 must be dropped, so the
  // canvas still holds -5 from before.
  rt->context.m_currentDisplayable = Display::getDisplay(nullptr);  // not a Canvas
  KeyPressed(rt->context, 7);
  EXPECT_EQ(canvas->m_lastPressed, -5);
}

// --------------------------------------------------------- PaintFrame

TEST_F(ApplicationModelTest, EachPaintStartsFromAResetContext) {
  BindScreen();
  RecordingCanvas* canvas = MakeCurrentCanvas();
  canvas->m_scribble = 1;
  Graphics* g = ScreenGraphics();
  // Dirties the context before the first frame too, so that frame 1 also proves the reset and not
  // just a fresh state.
  g->translate(-30, 40);
  g->setClip(50, 50, 10, 10);
  // The colour is compared as a signed number: 0xFFFFFFFF reads back from getColor as -1.
  const SeenState reset{0, 0, 0, 0, 320, 320, static_cast<int32_t>(0xFFFFFFFF)};
  for (int frame = 1; frame <= 3; ++frame) {
    PaintFrame(rt->context);
    EXPECT_EQ(canvas->m_paints, frame);
    EXPECT_EQ(canvas->m_seen, reset) << "frame " << frame;
    // Afterwards the whole image is the clip again; the translation stays
    // as the paint left it until the next frame.
    EXPECT_EQ(g->m_state.m_clipX1, 0);
    EXPECT_EQ(g->m_state.m_clipY1, 0);
    EXPECT_EQ(g->m_state.m_clipX2, 320);
    EXPECT_EQ(g->m_state.m_clipY2, 320);
    // Still 7 on the second and third frames, not 14 or 21, because each frame clears the
    // translation before the paint adds its own.
    EXPECT_EQ(g->getTranslateX(), 7);
  }
}

TEST_F(ApplicationModelTest, TheTwoHundredAndFirstPaintedFrameCollects) {
  BindScreen();
  RecordingCanvas* canvas = MakeCurrentCanvas();
  const int32_t before = rt->manager.GetCollectionCount();
  // Two hundred painted frames only raise the counter. The next one collects and sets it back to
  // 0.
  for (int i = 0; i < 200; ++i) PaintFrame(rt->context);
  EXPECT_EQ(rt->manager.GetCollectionCount(), before);
  EXPECT_EQ(rt->context.m_paintedFrames, 200);
  // Set just before the collecting frame, to show that the collection clears the request.
  rt->context.m_fullCollection = 1;
  PaintFrame(rt->context);
  EXPECT_EQ(rt->manager.GetCollectionCount(), before + 1);
  EXPECT_EQ(rt->context.m_paintedFrames, 0);
  EXPECT_EQ(rt->context.m_fullCollection, 0);
  EXPECT_EQ(canvas->m_paints, 201);  // the canvas, held only as current, survived
  // Counting starts again from 0, so frames 1 to 200 pass without a collection and the 201st makes
  // the second one, this time with no full collection requested.
  for (int i = 0; i < 201; ++i) PaintFrame(rt->context);
  EXPECT_EQ(rt->manager.GetCollectionCount(), before + 2);
}

TEST_F(ApplicationModelTest, WithoutACurrentCanvasNothingIsPaintedOrCounted) {
  BindScreen();
  Graphics* g = ScreenGraphics();
  g->setClip(3, 3, 3, 3);
  // The request must survive a frame that paints nothing, as no collection has served it yet.
  rt->context.m_fullCollection = 1;
  PaintFrame(rt->context);
  EXPECT_EQ(rt->context.m_paintedFrames, 0);
  EXPECT_EQ(rt->context.m_fullCollection, 1);
  EXPECT_EQ(g->getClipWidth(), 320);  // the clip is whole again in every case

  // And no screen at all: nothing happens.
  rt->context.m_screenGraphics = nullptr;
  // Now a canvas is current but there is nothing to draw on, so its paint must not be called.
  RecordingCanvas* canvas = MakeCurrentCanvas();
  PaintFrame(rt->context);
  EXPECT_EQ(canvas->m_paints, 0);
}

TEST_F(ApplicationModelTest, RepaintWithoutAShellStillPaints) {
  BindScreen();
  RecordingCanvas* canvas = MakeCurrentCanvas();
  canvas->repaint();
  // The canvas is painted once for the pair of calls, not once for each.
  canvas->serviceRepaints();
  EXPECT_EQ(canvas->m_paints, 1);
}

// --------------------------------------------------------- GameCanvas

class TestGameCanvas final : public GameCanvas {
 public:
  // Uses GameCanvas's index under the same rule as RecordingCanvas, and adds no fields at all.
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_game_GameCanvas;
};

TEST_F(ApplicationModelTest, AGameCanvasDrawsOffScreenAndPaintsItAtTheOrigin) {
  BindScreen();
  TestGameCanvas* canvas = New<TestGameCanvas>();
  canvas->_init_boolean(true);
  ASSERT_NE(canvas->m_offscreen, nullptr);
  EXPECT_EQ(canvas->m_offscreen->getWidth(), 320);
  EXPECT_TRUE(canvas->m_offscreen->isMutable());
  Graphics* off = canvas->getGraphics();
  off->setColor(0xFF0000);
  // Fills only the off-screen image; the screen's pixels stay 0 until the flush.
  off->fillRect(0, 0, 320, 320);

  Graphics* screen = ScreenGraphics();
  // A clip unlike the whole screen, so that a flush which changed it and did not put it back would
  // show.
  screen->setClip(0, 0, 100, 100);
  // Copies columns 10 and 11 of rows 20 to 22 to the same place on the screen. Pixel (x, y) is at
  // y * 320 + x, and red 0xFF0000 becomes 0xF800 in 5-6-5 bits. The checks take two opposite
  // corners inside and the nearest pixels outside, to the right and below.
  canvas->flushGraphics(10, 20, 2, 3);
  EXPECT_EQ(m_pixels[20 * 320 + 10], 0xF800);
  EXPECT_EQ(m_pixels[22 * 320 + 11], 0xF800);
  EXPECT_EQ(m_pixels[20 * 320 + 12], 0);
  EXPECT_EQ(m_pixels[23 * 320 + 10], 0);
  EXPECT_EQ(screen->getClipWidth(), 100);  // the clip as it was

  // The far corner turns red although the clip was 100 by 100, because PaintFrame resets the clip
  // before the canvas paints its whole image.
  rt->context.m_currentDisplayable = canvas;
  PaintFrame(rt->context);
  EXPECT_EQ(m_pixels[319 * 320 + 319], 0xF800);
}

}  // namespace
}  // namespace stream_test
