#pragma once
// The application the shell runs until the game's own classes exist: it builds
// the runtime's heaps and class registry, shows a plain screen, follows pause
// and resume, and logs the calls it receives.

#include "platform/shell_application.h"

struct RuntimeContext;

class BootstrapApplication : public ShellApplication {
 public:
  bool CreateRuntime(AppShell& shell) override;
  bool StartMidlet(AppShell& shell) override;
  void StartApp() override;
  void PauseApp() override;
  void DestroyApp(bool unconditional) override;
  void KeyPressed(int32_t code) override;
  void KeyReleased(int32_t code) override;
  void Tick() override;
  void Destroy() override;

 private:
  void Paint();

  AppShell* m_shell = nullptr;
  RuntimeContext* m_context = nullptr;
  bool m_paused = false;
  int32_t m_frames = 0;
};
