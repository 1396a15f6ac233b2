/*
 * Runs the game's life inside an SDL window, from start-up through the event loop to process exit.
 * Init brings up the display, runtime, surfaces and midlet in that order, and Run then alternates
 * between pumping events and ticking the application. Focus, phone and key events become pause,
 * start and key calls on the application. Teardown has two stages: Shutdown stops the media thread
 * and destroys the application, then Release frees the surfaces and SDL. Both run at most once, so
 * the loop, ExitProcess and the destructor can each call for them.
 */
#include "platform/shell/app_shell.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/host/host.h"
#include "platform/media/media_backend.h"
#include "platform/shell/key_map.h"
#include "platform/shell/presentation.h"
#include "platform/shell/quit_question.h"
#include "platform/shell/shell_application.h"
#include "runtime/log.h"

namespace {

AppShell* g_appShell = nullptr;

constexpr uint32_t kFullscreenFlags = SDL_FULLSCREEN | SDL_ASYNCBLIT | SDL_HWSURFACE;
constexpr uint32_t kWindowedFlags = SDL_ASYNCBLIT | SDL_HWSURFACE;
constexpr uint32_t kMainLoopDelayMs = 5;
constexpr uint32_t kQuitQuestionPauseMs = 300;

bool IsQuitKey(int32_t sym) { return sym == SDLK_ESCAPE || sym == SDLK_u || sym == SDLK_F4; }

// Takes the pointer by reference and clears it, so freeing the same member again does nothing.
void FreeSurface(SDL_Surface*& surface) {
  if (surface) SDL_FreeSurface(surface);
  surface = nullptr;
}

}  // namespace

AppShell* GetAppShell() { return g_appShell; }

// Throws because operator new calls its handler again if the handler returns, which would loop
// here with no memory freed.
void OutOfStoreHandler() {
  std::fputs("ERROR: Operator new failed: out of store.\n", stdout);
  std::fflush(stdout);
  throw std::bad_alloc();
}

AppShell::AppShell(Host& host, ShellApplication& app, const ShellOptions& options)
    : m_host(host),
      m_app(app),
      m_videoFlags(options.fullscreen ? kFullscreenFlags : kWindowedFlags),
      m_presentation(std::make_unique<Presentation>(app, host)),
      m_quitQuestion(std::make_unique<QuitQuestion>(host)) {
  m_screen.m_fullscreen = (m_videoFlags & SDL_FULLSCREEN) != 0;
  g_appShell = this;
}

AppShell::~AppShell() {
  Shutdown();
  Release();
  if (g_appShell == this) g_appShell = nullptr;
}

// On failure it returns at once without undoing anything; m_sdlStarted and m_appCreated record how
// far it got, so that Shutdown and Release tear down only what was started. The failure code is
// set up front and has meaning only when the result is false.
bool AppShell::Init(int* failureCode) {
  *failureCode = kExitStartupFailed;
  m_host.OpenPhoneNotification();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    LogMessage("cannot start the display: %s", SDL_GetError());
    std::fprintf(stderr, "Thornveil: cannot start the display: %s\n", SDL_GetError());
    return false;
  }
  m_sdlStarted = true;
  EnableMedia(m_host);
  if (!m_app.CreateRuntime(*this)) {
    std::fprintf(stderr, "Thornveil: the game could not start; see the log\n");
    return false;
  }
  m_appCreated = true;
  if (!CreateSurfaces()) return false;
  if (!SetVideoMode(1)) {
    LogMessage("cannot set the video mode: %s", SDL_GetError());
    std::fprintf(stderr, "Thornveil: cannot open a %dx%d window: %s\n", kScreenWidth,
                 kScreenHeight, SDL_GetError());
    return false;
  }
  if (!m_app.StartMidlet(*this)) {
    std::fprintf(stderr, "Thornveil: the game could not start; see the log\n");
    return false;
  }
  SDL_WM_SetCaption(kWindowTitle, "");
  m_presentation->RecordForeground();
  return true;
}

bool AppShell::CreateSurfaces() {
  ShellScreen& s = m_screen;
  s.m_gameSurface = CreateFormatSurface(565, kScreenWidth, kScreenHeight, 16);
  s.m_rgb888Surface = CreateFormatSurface(888, kScreenWidth, kScreenHeight, 32);
  // All black: what the compose surface shows outside the game picture.
  s.m_blankSurface = CreateFormatSurface(565, kScreenWidth, kScreenHeight, 16);
  s.m_originX = 0;
  s.m_originY = 0;
  s.m_composeSurface = CreateFormatSurface(8888, kScreenWidth, kScreenHeight, 32);
  // Surfaces that were created stay in m_screen, where Release frees them.
  if (!s.m_gameSurface || !s.m_rgb888Surface || !s.m_blankSurface || !s.m_composeSurface) {
    LogMessage("cannot create the screen surfaces: %s", SDL_GetError());
    return false;
  }
  // The game writes the pixels unlocked, rows of exactly its width apart.
  if (SDL_MUSTLOCK(s.m_gameSurface) || s.m_gameSurface->pitch != 2 * kScreenWidth) {
    LogMessage("the game surface is not a plain 16-bit picture");
    return false;
  }
  SDL_FillRect(s.m_gameSurface, nullptr, 0);
  SDL_FillRect(s.m_blankSurface, nullptr, 0);
  return true;
}

// Scales below 1 count as 1. If the new size is refused, the previous scale is tried again, so
// true means that a screen exists, not that the requested scale is in use: a refused 3 after a
// working 2 can return true with m_scale at 2.
bool AppShell::SetVideoMode(int32_t scale) {
  int32_t previous = m_scale;
  m_scale = scale < 1 ? 1 : scale;
  SDL_Surface*& screen = m_screen.m_screenSurface;
  screen = SDL_SetVideoMode(m_scale * kScreenWidth, m_scale * kScreenHeight, 32, m_videoFlags);
  if (!screen && previous != m_scale) {
    m_scale = previous;
    screen = SDL_SetVideoMode(m_scale * kScreenWidth, m_scale * kScreenHeight, 32, m_videoFlags);
  }
  return screen != nullptr;
}

void AppShell::Present() { m_presentation->Present(m_screen); }

void AppShell::Run() {
  while (m_running) {
    m_host.BeginFrame();
    PumpEvents(kMainLoopDelayMs);
    // Shutdown clears m_running and destroys the application, so no tick may follow if that
    // happened during the pump.
    if (!m_running) break;
    m_app.Tick();
  }
  Shutdown();
}

void AppShell::PumpEvents(uint32_t delayMs) {
  // The phone callback only leaves a notice; pausing happens here, on the
  // main thread, where the runtime may be touched.
  while (m_host.TakePhoneStatusChange()) m_app.PauseApp();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    bool stop = false;
    HandleEvent(event, &stop);
    // Skips the delay as well, so the next pump comes sooner.
    if (stop) return;
  }
  m_host.Delay(delayMs);
}

void AppShell::HandleEvent(const SDL_Event& event, bool* stopPumping) {
  switch (event.type) {
    case SDL_ACTIVEEVENT:
      if (m_ignoreActiveEvent) {
        // The flag covers one event only; the next activation event is handled normally.
        m_ignoreActiveEvent = 0;
        *stopPumping = true;  // the events behind it wait for the next pump
        return;
      }
      HandleActiveEvent(event.active);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKeyEvent(event.type, event.key.keysym);
      break;
    case SDL_QUIT:
      // Does not return, so control never falls into the expose case.
      ExitProcess(kExitOk);
    case SDL_VIDEOEXPOSE:
      m_app.StartApp();
      break;
    default:  // pointer input has no effect
      break;
  }
}

void AppShell::HandleActiveEvent(const SDL_ActiveEvent& event) {
  // The pointer entering or leaving the window is not a change of focus.
  if (event.state == SDL_APPMOUSEFOCUS) return;
  if (event.gain) {
    m_app.StartApp();
    return;
  }
  m_app.PauseApp();
  // In a desktop window the game only pauses; iconifying is for full screen.
  if (m_screen.m_fullscreen) SDL_WM_IconifyWindow();
}

void AppShell::HandleKeyEvent(uint8_t type, const SDL_keysym& keysym) {
  int32_t sym = keysym.sym;
  // The map may replace sym, and everything below works with the replaced value. A false result
  // drops the key.
  if (!ApplyScancodeKeyMap(keysym.scancode, &sym)) return;
  bool released = type == SDL_KEYUP;
  if (released && m_quitQuestion->TakeSwallowedKeyUp(sym)) return;
  if (released && IsQuitKey(sym)) {
    // The question comes on release, after the press has already reached the application. If the
    // answer is no, the release is still dispatched below, so the application sees the pair
    // completed.
    if (AskQuitQuestion()) {
      m_app.DestroyApp(true);
      ExitProcess(kExitOk);
    }
  } else if (released && sym == SDLK_F11 && m_screen.m_screenSurface) {
    SDL_WM_ToggleFullScreen(m_screen.m_screenSurface);
  }
  DispatchKey(released, sym);
}

bool AppShell::AskQuitQuestion() {
  m_app.PauseApp();
  m_host.Delay(kQuitQuestionPauseMs);
  QuitAnswer answer = m_quitQuestion->Ask(m_screen);
  if (answer == QuitAnswer::kQuitEvent) ExitProcess(kExitOk);
  if (answer == QuitAnswer::kYes) return true;
  // Undoes the pause made above; the other answers leave the application paused because the
  // process is about to end.
  m_app.StartApp();
  m_host.Delay(kQuitQuestionPauseMs);
  return false;
}

void AppShell::DispatchKey(bool released, int32_t sym) {
  int32_t code = MapKeysymToMidp(sym);
  if (released) {
    m_app.KeyReleased(code);
    return;
  }
  // Acts on the press only, and the key still goes on to the application.
  if (sym == SDLK_F3) m_presentation->ToggleSmoothScaling();
  m_app.KeyPressed(code);
}

void AppShell::Shutdown() {
  if (m_shutDown) return;
  // Set before the work starts, so a nested call made during teardown returns at once.
  m_shutDown = true;
  // First, so that the runtime's teardown finds no thread to send sounds to.
  StopMediaThread();
  if (m_sdlStarted && m_screen.m_fullscreen) SDL_WM_IconifyWindow();
  m_running = 0;
  if (m_appCreated) m_app.Destroy();
  m_appCreated = false;
  m_host.RestoreTaskBar();
  m_host.ClosePhoneNotification();
}

// Must follow Shutdown: the game writes straight into the surface's pixels, so the application has
// to be gone before they are freed.
void AppShell::Release() {
  if (m_released) return;
  m_released = true;
  DeleteTempMediaFiles();
  m_screen.m_screenSurface = nullptr;  // the video surface belongs to SDL
  FreeSurface(m_screen.m_composeSurface);
  FreeSurface(m_screen.m_gameSurface);
  FreeSurface(m_screen.m_rgb888Surface);
  FreeSurface(m_screen.m_blankSurface);
  // A media thread left in a device call would hold up the audio's shut-down too.
  if (m_sdlStarted && MediaThreadLeftBehind()) {
    // Closes only the video part, leaving the audio to the end of the process.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  } else if (m_sdlStarted) {
    SDL_Quit();
  }
  m_sdlStarted = false;
  m_host.ReleaseInstanceLock();
}

// std::exit does not unwind the stack, so a shell held in a local variable would never be
// destroyed; both teardown stages are therefore run here first.
void AppShell::ExitProcess(int code) {
  Shutdown();
  Release();
  std::fflush(stdout);
  std::exit(code);
}
