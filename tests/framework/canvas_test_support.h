#pragma once
// Shared by the canvas-core, game-key and blend-fill tests: a runtime per
// test with the CvLib statics bound and read as roots, a host whose virtual
// clock records every wait, a screen Graphics for repaint to paint on, and a
// canvas whose game frame records what it saw and does what the test asks
// (spend time, paint again, throw).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "classlib/constant_table_support.h"
#include "classlib/java_lang/exception_classes.h"
#include "classlib/javax_microedition_lcdui/display.h"
#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "framework/cvlib.h"
#include "platform/host/host.h"
#include "platform/natives/render_log.h"
#include "platform/natives/system_natives.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"
#include "support/fake_host.h"

namespace canvas_test {

using managed_test::Lines;
using managed_test::Logged;
using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

inline constexpr constant_table_test::ConstantText kCanvasConstants[] = {
    {kStr_Empty, u""},
    {kStr_TextEncoding, u"UTF-8"},
    {kStr_LanguageCode0, u"en"},       {kStr_LanguageCode0 + 1, u"l1"},   {kStr_LanguageCode0 + 2, u"l2"},
    {kStr_LanguageCode0 + 3, u"l3"},   {kStr_LanguageCode0 + 4, u"l4"},   {kStr_LanguageCode0 + 5, u"l5"},
    {kStr_LanguageCode0 + 6, u"l6"},   {kStr_LanguageCode0 + 7, u"l7"},   {kStr_LanguageCode0 + 8, u"l8"},
    {kStr_LanguageCode0 + 9, u"l9"},   {kStr_LanguageCode0 + 10, u"l10"}, {kStr_LanguageCode0 + 11, u"l11"},
    {kStr_LanguageCode0 + 12, u"l12"}, {kStr_LanguageCode0 + 13, u"l13"}, {kStr_LanguageCode0 + 14, u"l14"},
};

// Every wait, in order.
class WaitRecordingHost : public FakeHost {
 public:
  void Delay(uint32_t ms) override {
    waits.push_back(ms);
    FakeHost::Delay(ms);
  }
  std::vector<uint32_t> waits;
};

// What one game frame saw.
struct FrameSeen {
  int32_t frameTimeMs;
  int32_t resumed;
  int64_t currentTimeMs;
  int32_t runState;
};

// What the next game frames do besides recording.
struct FrameScript {
  int32_t spendMs = 0;         // the clock moves this far during the frame
  bool paintAgain = false;     // a repaint from inside the frame
  int16_t throwClass = 0;      // a Throwable of this class escapes the frame
};

class TestCanvas final : public CvLib {
 public:
  static constexpr int16_t kClassIndex = k_CvLib;

  MayThrow<void> updateFrame() override;

  static inline std::vector<FrameSeen>* s_seen = nullptr;
  static inline FrameScript* s_script = nullptr;
  static inline FakeHost* s_host = nullptr;
};

inline MayThrow<void> TestCanvas::updateFrame() {
  CvLib_Statics* s = CvLibStatics("TestCanvas");
  s_seen->push_back({s->frameTimeMs, s->resumed, s->currentTimeMs, s->runState});
  s_host->now += static_cast<uint32_t>(s_script->spendMs);
  if (s_script->paintAgain) repaint();
  if (s_script->throwClass == k_java_lang_RuntimeException) {
    auto* e = New<java_lang_RuntimeException>();
    e->_init_(NewString("frame failed"));
    ThrowException(e);
    return kThrown;
  }
  if (s_script->throwClass == k_java_lang_Error) {
    auto* e = New<java_lang_Error>();
    e->_init_(NewString("frame broke"));
    ThrowException(e);
    return kThrown;
  }
  return {};
}

class CanvasTest : public constant_table_test::ConstantTableTest {
 protected:
  CanvasTest() : ConstantTableTest(kCanvasConstants) {}

  void SetUp() override {
    ConstantTableTest::SetUp();
    SetHost(&host);
    ResetMonotonicMillis();
    host.now = kStartMs;
    m_statics.ListReferenceSlots(m_slots);
    rt->manager.SetStaticReferenceTable(m_slots, CvLib_Statics::kReferenceCount);
    BoundStatics<CvLib_Statics>::Bind(&m_statics);
    CvLib::StaticInit();
    InstallRenderLog();
    TestCanvas::s_seen = &seen;
    TestCanvas::s_script = &script;
    TestCanvas::s_host = &host;
  }
  void TearDown() override {
    TestCanvas::s_seen = nullptr;
    TestCanvas::s_script = nullptr;
    TestCanvas::s_host = nullptr;
    rt->context.m_screenGraphics = nullptr;
    rt->context.m_currentDisplayable = nullptr;
    RemoveRenderLog();
    BoundStatics<CvLib_Statics>::Bind(nullptr);
    rt->manager.SetStaticReferenceTable(nullptr, 0);
    ResetMonotonicMillis();
    SetHost(nullptr);
    ConstantTableTest::TearDown();
  }

  // A screen of w x h for repaint, then a constructed and initialised
  // canvas, current on a new Display.
  TestCanvas* StartCanvas(int32_t w = 32, int32_t h = 32) {
    Image* screen = Image::createImage_size(w, h);
    rt->context.m_screenGraphics = NewGraphics(screen);
    javax_microedition_lcdui_Display* display = javax_microedition_lcdui_Display::getDisplay(nullptr);
    TestCanvas* canvas = New<TestCanvas>();
    canvas->_init_(nullptr, display);
    managed_test::Done(canvas->initialize());
    host.waits.clear();
    return canvas;
  }

  CvLib_Statics& S() { return m_statics; }

  static constexpr uint32_t kStartMs = 1000;
  WaitRecordingHost host;
  std::vector<FrameSeen> seen;
  FrameScript script;

 private:
  CvLib_Statics m_statics{};
  Object** m_slots[CvLib_Statics::kReferenceCount] = {};
};

}  // namespace canvas_test
