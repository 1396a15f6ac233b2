#pragma once
// The application the shell runs: the runtime, the screen over the shell's
// game surface and the MIDlet of the program's own class, driven through the
// application model. Every call of the shell becomes the MIDlet's or the
// current Displayable's operation.

#include <cstdint>

#include "platform/shell/shell_application.h"
#include "runtime/new_object.h"
#include "runtime/runtime_context.h"

class javax_microedition_midlet_MIDlet;

// What a program gives the shell: its static storage block, its MIDlet and
// the pause flag its canvas keeps.
struct MidletProgram {
  const ProgramStatics* statics;
  // Creates and constructs the application's MIDlet (CreateMidlet<T> below);
  // null when it cannot be made.
  javax_microedition_midlet_MIDlet* (*createMidlet)();
  // True while the application is paused: frames are painted but not shown.
  // Null: never paused.
  bool (*isPaused)();
};

// A new T, made the context's MIDlet (a root) before its constructor runs,
// so that what the constructor allocates cannot take it away.
template <class T>
javax_microedition_midlet_MIDlet* CreateMidlet() {
  T* midlet = New<T>();
  if (!midlet) return nullptr;
  if (RuntimeContext* ctx = GetRuntimeContext()) ctx->m_midlet = midlet;
  midlet->_init_();
  return midlet;
}

class MidletApplication : public ShellApplication {
 public:
  explicit MidletApplication(const MidletProgram& program) : m_program(program) {}

  // A new runtime context, built with the program's statics, and the
  // renderer's reports sent to its log until Destroy.
  bool CreateRuntime(AppShell& shell) override;
  // The screen image over the game surface, the screen Graphics, then the
  // MIDlet: created, constructed, "startApp" logged, startApp called.
  bool StartMidlet(AppShell& shell) override;
  void StartApp() override;
  void PauseApp() override;
  void DestroyApp(bool unconditional) override;
  void KeyPressed(int32_t code) override;
  void KeyReleased(int32_t code) override;
  // run() of the current Displayable when it is Runnable, else the MIDlet's
  // when it is.
  void Tick() override;
  void PaintFrame() override;
  bool IsPaused() override;
  // The runtime torn down: every object freed; logs "runtime destroyed".
  void Destroy() override;

  RuntimeContext* Context() const { return m_context; }

 private:
  javax_microedition_midlet_MIDlet* Midlet() const;

  MidletProgram m_program;
  RuntimeContext* m_context = nullptr;
};
