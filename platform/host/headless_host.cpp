/*
 * Plays a run by frame number instead of real time. BeginFrame advances the counter and injects
 * the script entries due by then; FramePresented uses the same counter to pick the dump for the
 * picture just shown, so it has to follow BeginFrame within a pass.
 */
#include "platform/host/headless_host.h"

#include <SDL/SDL.h>

#include <cstdlib>

#include "platform/host/frame_dump.h"
#include "runtime/log.h"

HeadlessHost::HeadlessHost(HeadlessOptions options) : m_options(std::move(options)) {}

void HeadlessHost::SelectDummyDrivers() {
  // The final 1 replaces a value the environment already has.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void HeadlessHost::BeginFrame() {
  ++m_frame;
  // Entries go out once, in list order, so the script must be sorted by frame: after an entry for
  // frame 5, one for frame 3 waits until 5.
  while (m_next < m_options.script.size() && m_options.script[m_next].frame <= m_frame) {
    Inject(m_options.script[m_next++]);
  }
  // The first call is frame 1, so a limit of 3 quits in the third, after that frame's script
  // entries.
  if (m_options.maxFrames > 0 && m_frame >= m_options.maxFrames) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
}

void HeadlessHost::Inject(const ScriptEvent& ev) {
  SDL_Event event{};
  switch (ev.kind) {
    case ScriptEvent::Kind::kPress:
    case ScriptEvent::Kind::kRelease:
      event.type = ev.kind == ScriptEvent::Kind::kPress ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.type = event.type;
      event.key.state = ev.kind == ScriptEvent::Kind::kPress ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.sym = static_cast<SDLKey>(ev.sym);
      break;
    case ScriptEvent::Kind::kFocus:
      event.type = SDL_ACTIVEEVENT;
      event.active.gain = static_cast<Uint8>(ev.gain);
      event.active.state = SDL_APPINPUTFOCUS | SDL_APPACTIVE;
      break;
    case ScriptEvent::Kind::kExpose:
      event.type = SDL_VIDEOEXPOSE;
      break;
    case ScriptEvent::Kind::kQuit:
      event.type = SDL_QUIT;
      break;
    case ScriptEvent::Kind::kPhone:
      // Takes effect at once, ahead of events still queued from this frame; returning skips the
      // push of a blank event.
      RaisePhoneStatusChange();
      return;
    case ScriptEvent::Kind::kTestDamage:
      if (m_options.testDamage) m_options.testDamage(ev.amount);
      return;
  }
  SDL_PushEvent(&event);
}

void HeadlessHost::FramePresented() {
  auto it = m_options.dumps.find(m_frame);
  // A null video surface also counts as a failed dump, since WriteSurfacePng refuses it.
  if (it != m_options.dumps.end() && !WriteSurfacePng(SDL_GetVideoSurface(), it->second) &&
      m_options.dumpFailed) {
    m_options.dumpFailed();
  }
  if (m_options.framePresented) m_options.framePresented(m_frame);
}
