#pragma once
// The process's own code around the application: start-up, the one main loop,
// key translation, pause and resume, the quit question, and the teardown that
// every exit path shares.

#include <SDL/SDL.h>

#include <cstdint>
#include <memory>

class Host;
class Presentation;
class ShellApplication;
struct RuntimeContext;

constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 320;
constexpr const char* kWindowTitle = "Corvanel - Thornveil";
constexpr const char* kQuitQuestion = "Are you sure you want to quit?";
constexpr const char* kQuitCaption = "Thornveil";

// Exit codes: 0 on every normal path (a second instance included); 1 when the
// display cannot be started.
constexpr int kExitOk = 0;
constexpr int kExitStartupFailed = 1;

struct ShellOptions {
  bool fullscreen = false;  // a forced 320x320 mode would change a desktop's resolution
};

class QuitQuestion;

class AppShell {
 public:
  AppShell(Host& host, ShellApplication& app, const ShellOptions& options);
  ~AppShell();
  AppShell(const AppShell&) = delete;
  AppShell& operator=(const AppShell&) = delete;

  // Start-up in the fixed order. Returns the exit code to use when it fails.
  bool Init(int* failureCode);
  // The main loop, then the teardown. Returns when the application ended itself.
  void Run();

  // Drains the event queue, then waits delayMs (also Thread.sleep and yield).
  void PumpEvents(uint32_t delayMs);
  void HandleKeyEvent(uint8_t type, const SDL_keysym& keysym);
  void DispatchKey(bool released, int32_t sym);
  bool SetVideoMode(int32_t scale);
  // One frame: the application paints, the frame is composed and shown
  // (platform/shell/presentation.h).
  void Present();
  // The application asks to end: the loop stops after the current tick.
  void RequestStop() { m_running = 0; }

  // Runs the teardown and ends the process: the exit paths that do not return.
  [[noreturn]] void ExitProcess(int code);

  SDL_Surface* GameSurface() const { return m_gameSurface; }
  SDL_Surface* ScreenSurface() const { return m_screenSurface; }
  Host& GetHostLayer() const { return m_host; }
  Presentation& GetPresentation() const { return *m_presentation; }
  bool Running() const { return m_running != 0; }

  RuntimeContext* m_context = nullptr;
  int32_t m_originX = 0;
  int32_t m_originY = 0;
  uint32_t m_videoFlags;
  uint8_t m_ignoreActiveEvent = 1;
  uint8_t m_running = 1;
  int32_t m_scale = 1;
  SDL_Surface* m_screenSurface = nullptr;
  SDL_Surface* m_composeSurface = nullptr;
  SDL_Surface* m_spareSurface = nullptr;
  SDL_Surface* m_gameSurface = nullptr;
  SDL_Surface* m_rgb888Surface = nullptr;
  SDL_Surface* m_blankSurface = nullptr;

 private:
  void HandleEvent(const SDL_Event& event, bool* stopPumping);
  void HandleActiveEvent(const SDL_ActiveEvent& event);
  bool AskQuitQuestion();
  bool CreateSurfaces();
  // The teardown steps, run at most once, and the final release after them.
  void Shutdown();
  void Release();

  Host& m_host;
  ShellApplication& m_app;
  ShellOptions m_options;
  std::unique_ptr<Presentation> m_presentation;
  bool m_shutDown = false;
  bool m_released = false;
  bool m_sdlStarted = false;
  bool m_appCreated = false;
};

AppShell* GetAppShell();

// Toggled by F3; the presentation reads it when it scales.
extern bool g_smoothScaling;

// Prints the out-of-store line and raises std::bad_alloc.
void OutOfStoreHandler();
