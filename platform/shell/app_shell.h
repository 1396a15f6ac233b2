#pragma once
// The process's own code around the application: start-up, the one main loop,
// key translation, pause and resume, the quit question, and the teardown that
// every exit path shares.

#include <SDL/SDL.h>

#include <cstdint>
#include <memory>

#include "platform/shell/shell_screen.h"

class Host;
class Presentation;
class QuitQuestion;
class ShellApplication;

constexpr const char* kWindowTitle = "Corvanel - Thornveil";

// Exit codes: 0 on every normal path (a second instance included); 1 when the
// display cannot be started.
constexpr int kExitOk = 0;
constexpr int kExitStartupFailed = 1;

struct ShellOptions {
  bool fullscreen = false;  // a forced 320x320 mode would change a desktop's resolution
};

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

  // The surface the application draws into (the screen image's pixels).
  SDL_Surface* GameSurface() const { return m_screen.m_gameSurface; }
  // Everything a frame is drawn on, for reading back what was shown.
  const ShellScreen& Screen() const { return m_screen; }
  Presentation& GetPresentation() const { return *m_presentation; }
  bool Running() const { return m_running != 0; }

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
  uint32_t m_videoFlags;             // for every SDL_SetVideoMode
  uint8_t m_ignoreActiveEvent = 1;  // until the first activation has been swallowed
  uint8_t m_running = 1;            // 0 ends the main loop
  int32_t m_scale = 1;              // window scale factor
  ShellScreen m_screen;
  std::unique_ptr<Presentation> m_presentation;
  // One question for the whole run: it remembers which key-ups to swallow.
  std::unique_ptr<QuitQuestion> m_quitQuestion;
  bool m_shutDown = false;
  bool m_released = false;
  bool m_sdlStarted = false;
  bool m_appCreated = false;
};

AppShell* GetAppShell();

// Prints the out-of-store line and raises std::bad_alloc.
void OutOfStoreHandler();
