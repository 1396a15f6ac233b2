#pragma once
// What the shell needs of the application it runs: the runtime and the MIDlet
// behind one interface, so the shell's loop, keys and exit paths stand on
// their own and tests can drive them with a fake.

#include <cstdint>

class AppShell;

class ShellApplication {
 public:
  virtual ~ShellApplication() = default;

  // Start-up, in the shell's order: first the runtime context (heaps, object
  // manager, static storage, class initialisation), then, once the surfaces
  // and the video mode exist, the screen and the MIDlet over the shell's game
  // surface. False: start-up failed (already logged).
  virtual bool CreateRuntime(AppShell& shell) = 0;
  virtual bool StartMidlet(AppShell& shell) = 0;

  virtual void StartApp() = 0;
  virtual void PauseApp() = 0;
  virtual void DestroyApp(bool unconditional) = 0;

  // Key codes after translation to the platform's codes.
  virtual void KeyPressed(int32_t code) = 0;
  virtual void KeyReleased(int32_t code) = 0;

  // One tick: run() of the current Displayable's Runnable (or the MIDlet's).
  virtual void Tick() = 0;

  // The presentation's first step: the application paints the frame into the
  // game surface.
  virtual void PaintFrame() {}
  // While true, frames are painted and composed but not shown.
  virtual bool IsPaused() { return false; }

  // Tears the runtime down; every object is freed. Called once by the teardown.
  virtual void Destroy() = 0;
};
