/*
 * Builds a RuntimeContext and shares it with the shell, then draws a moving test bar.
 * CreateRuntime must come first, because Tick and Destroy use the shell pointer it stores. Each
 * Tick paints and presents unless paused, then pumps events.
 */
#include "app/bootstrap_application.h"

#include "app/static_class.h"
#include "platform/app_shell.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"

namespace {
constexpr uint32_t kFramePeriodMs = 41;  // the game's fixed logic step
}

bool BootstrapApplication::CreateRuntime(AppShell& shell) {
  m_shell = &shell;
  m_context = new RuntimeContext{};
  shell.m_context = m_context;
  if (m_context->Init(GetProgramStatics())) return true;
  // Destroy clears the shell's pointer as well, so a failed Init leaves no pointer to the deleted
  // context.
  Destroy();
  return false;
}

bool BootstrapApplication::StartMidlet(AppShell&) {
  LogMessage("startApp");
  return true;
}

void BootstrapApplication::StartApp() {
  m_paused = false;
  LogMessage("startApp");
}

void BootstrapApplication::PauseApp() {
  m_paused = true;
  LogMessage("pauseApp");
}

void BootstrapApplication::DestroyApp(bool unconditional) {
  LogMessage("destroyApp %d", unconditional ? 1 : 0);
}

void BootstrapApplication::KeyPressed(int32_t code) { LogMessage("keyPressed %d", code); }

void BootstrapApplication::KeyReleased(int32_t code) { LogMessage("keyReleased %d", code); }

void BootstrapApplication::Tick() {
  if (!m_paused) {
    Paint();
    m_shell->Present();
  }
  // Outside the pause check, so events are still handled while nothing is drawn.
  m_shell->PumpEvents(kFramePeriodMs);
}

void BootstrapApplication::Paint() {
  SDL_Surface* game = m_shell->GameSurface();
  ++m_frames;
  // A dark field with one bright bar that walks down the screen: enough to
  // see that frames are presented.
  SDL_FillRect(game, nullptr, 0x18E3);
  // The count was just raised, so the tenth painted frame puts the bar at y = 40.
  SDL_Rect bar{0, static_cast<Sint16>((m_frames * 4) % kScreenHeight), kScreenWidth, 8};
  SDL_FillRect(game, &bar, 0xFFE0);
}

void BootstrapApplication::Destroy() {
  if (m_context) {
    m_context->Destroy();
    delete m_context;
  }
  m_context = nullptr;
  m_shell->m_context = nullptr;
  LogMessage("runtime destroyed");
}
