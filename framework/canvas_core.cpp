// The canvas core: construction and one-time set-up, the paced frame step,
// the paint wrapper around the game frame, pause and resume, and the shared
// generator and record store.

#include <algorithm>

#include "classlib/java_lang/system.h"
#include "classlib/java_lang/thread.h"
#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "runtime/interface.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"
#include "runtime/throwable.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr int64_t kPausedSleepMs = 1;
constexpr int64_t kShortestSleepMs = 1;

int64_t Now() { return java_lang_SystemClass::currentTimeMillis(); }

// Takes whatever escaped a frame and logs it. The Exception family ends the
// application as designed; any other Throwable is ended the same way, since
// left pending it would stop every later frame and the game would hang.
void TakeEscapedThrowable() {
  static constexpr CatchTableEntry kCatchAll[] = {{k_java_lang_Throwable, 0, 1}, kCatchTableEnd};
  java_lang_Throwable* e = GetPendingException();
  String* message = e ? e->message : nullptr;
  LogMessage("CvLib: %s escaped the frame: %s; the application ends", e ? GetClassName(ClassIndexOf(e)) : "null",
             message ? message->toCString().c_str() : "null");
  FindCatchHandler(kCatchAll);
}

// The releasing steps of the quit path: the key arrays go and the heap is
// collected.
void ReleaseForQuit(CvLib_Statics* s) {
  s->keyStates = nullptr;
  s->pendingKeyStates = nullptr;
  if (CvLibPlayer_Statics* player = BoundStatics<CvLibPlayer_Statics>::Peek()) player->contentTypeNames = nullptr;
  java_lang_SystemClass::gc();
}

void Quit(CvLib_Statics* s) {
  ReleaseForQuit(s);
  if (s->midlet) s->midlet->notifyDestroyed();
}

}  // namespace

// The scalars' initial values, then the text statics (encoding name and
// language codes from the string constants).
void CvLib::StaticInit() {
  CvLib_Statics* s = CvLibStatics("CvLib::StaticInit");
  if (!s) return;
  s->SetInitialScalars();
  StaticInitTexts();
}

void CvLib::_init_(javax_microedition_midlet_MIDlet* midlet, javax_microedition_lcdui_Display* display) {
  CvLib_Statics* s = CvLibStatics("CvLib::_init_");
  if (!s) return;
  lastStepEndMs = 0;
  s->canvas = this;
  s->runState = kRunStateEnded;
  s->inPaint = 1;  // no paint before the first frame step
  s->midlet = midlet;
  s->display = display;
  if (display) display->setCurrent(this);
  initKeyTables();
  s->lastFrameTimeMs = Now();
  lastStepEndMs = s->lastFrameTimeMs;
}

void* CvLib::getInterface(int32_t classIndex) {
  if (classIndex == java_lang_Runnable::kClassIndex) return static_cast<java_lang_Runnable*>(this);
  return javax_microedition_lcdui_Canvas::getInterface(classIndex);
}

MayThrow<void> CvLib::initialize() {
  RT_ENTRY();
  CvLib_Statics* s = CvLibStatics("CvLib::initialize");
  if (!s || s->runState >= 0) return {};
  s->screenWidth = kScreenSize;
  s->screenHeight = kScreenSize;
  s->keyStates = NewByteArray(kGameKeyCount);
  s->pendingKeyStates = NewByteArray(kGameKeyCount);
  setRandomSeed(Now());
  s->runState = kRunStateRunning;
  return {};
}

void CvLib::run() {
  CvLib_Statics* s = CvLibStatics("CvLib::run");
  if (!s) return;
  s->inPaint = 0;
  if (s->runState < 0) {
    Quit(s);
    return;
  }
  if (s->paused) {
    lastStepEndMs = std::min(lastStepEndMs, Now());
    java_lang_Thread::sleep(kPausedSleepMs);
    return;
  }
  repaint();
  serviceRepaints();
  if (CheckPendingException(0)) {
    TakeEscapedThrowable();
    s->runState = kRunStateEnded;
    Quit(s);
    return;
  }
  // A clock that went back counts as no time spent: the full period is slept.
  int64_t now = Now();
  int64_t elapsed = now - std::min(lastStepEndMs, now);
  java_lang_Thread::sleep(std::max(kShortestSleepMs, s->framePeriodMs - elapsed));
  lastStepEndMs = Now();
}

void CvLib::paint(Graphics* g) {
  CvLib_Statics* s = CvLibStatics("CvLib::paint");
  if (!s || s->paused || s->inPaint) return;
  s->inPaint = 1;
  updateKeys();
  int64_t now = Now();
  // The low 32 bits of the difference, as the frame time was always kept.
  int32_t frameTime = static_cast<int32_t>(now - s->lastFrameTimeMs);
  s->frameTimeMs = std::clamp(frameTime, 0, kMaxFrameTimeMs);
  s->currentTimeMs = now;
  s->lastFrameTimeMs = now;
  s->currentGraphics = g;
  s->screenGraphics = g;
  MayThrowAccess::Drop(updateFrame());
  if (CheckPendingException(0)) {
    TakeEscapedThrowable();
    s->runState = kRunStateEnded;
  }
  s->resumed = 0;
  s->inPaint = 0;
}

void CvLib::showNotify() {
  CvLib_Statics* s = CvLibStatics("CvLib::showNotify");
  if (!s || !s->paused) return;
  int64_t now = Now();
  // The first frame after the pause measures no gap.
  s->currentTimeMs = now;
  s->lastFrameTimeMs = now;
  lastStepEndMs = now;
  s->paused = 0;
  if (s->display) s->display->setCurrent(this);
  s->resumed = 1;
  repaint();
  resetKeys();
}

void CvLib::hideNotify() {
  CvLib_Statics* s = CvLibStatics("CvLib::hideNotify");
  if (!s) return;
  s->paused = 1;
  // Nothing to stop while the channel engine is off; an Error it raised
  // stays pending for the caller.
  MayThrowAccess::Drop(CvLibPlayer::stopAllSounds());
}

MayThrow<void> CvLib::openRecordStore(String* name) {
  RT_ENTRY();
  enum : int32_t { S_open };
  CvLib_Statics* s = CvLibStatics("CvLib::openRecordStore");
  if (!s) return {};
  javax_microedition_rms_RecordStore* store = nullptr;
  RT_ASSIGN(store, S_open, javax_microedition_rms_RecordStore::openRecordStore(name, true), kThrown);
  s->recordStore = store;
  return {};
}

void CvLib::setRandomSeed(int64_t seed) {
  CvLib_Statics* s = CvLibStatics("CvLib::setRandomSeed");
  if (!s) return;
  if (s->random) {
    s->random->setSeed(seed);
    return;
  }
  java_util_Random* random = New<java_util_Random>();
  if (!random) return;
  random->_init_long(seed);
  s->random = random;
}

void CvLib::setCurrent(javax_microedition_lcdui_Displayable* d) {
  CvLib_Statics* s = CvLibStatics("CvLib::setCurrent");
  if (s && s->display) s->display->setCurrent(d);
}

void CvLib::setScreenSize(int32_t w, int32_t h) {
  CvLib_Statics* s = CvLibStatics("CvLib::setScreenSize");
  if (!s) return;
  s->screenWidth = w;
  s->screenHeight = h;
}

void CvLib::requestQuit() {
  if (CvLib_Statics* s = CvLibStatics("CvLib::requestQuit")) s->runState = kRunStateEnded;
}

void CvLib::release() {
  if (CvLib_Statics* s = CvLibStatics("CvLib::release")) ReleaseForQuit(s);
}

javax_microedition_lcdui_Image* CvLib::createImage(ByteArray* data, int32_t offset, int32_t length) {
  return javax_microedition_lcdui_Image::createImage_bytes(data, offset, length);
}
