/*
 * Runs a MIDlet program for the shell by passing the shell's calls on to the runtime context, the
 * MIDlet or the current Displayable. CreateRuntime has to succeed first, because it makes the
 * context that StartMidlet needs; StartMidlet then lays the screen image over the game surface and
 * starts the MIDlet. Key, paint, tick and lifecycle calls that find no context or no MIDlet do
 * nothing, and Destroy brings the object back to that state.
 */
#include "classlib/javax_microedition_midlet/midlet_application.h"

#include <SDL/SDL.h>

#include "classlib/javax_microedition_lcdui/screen_context.h"
#include "classlib/javax_microedition_lcdui/screen_image.h"
#include "classlib/javax_microedition_midlet/midlet.h"
#include "platform/shell/app_shell.h"
#include "platform/natives/render_log.h"
#include "runtime/interface.h"
#include "runtime/log.h"
#include "runtime/runnable.h"

using MIDlet = javax_microedition_midlet_MIDlet;

bool MidletApplication::CreateRuntime(AppShell&) {
  m_context = new RuntimeContext{};
  // The renderer's failed checks reach the log for as long as the runtime lives.
  InstallRenderLog();
  // Every failure goes through Destroy, so a half-built context is deleted and the render log
  // removed.
  if (m_program.statics && m_context->Init(*m_program.statics)) return true;
  if (!m_program.statics) LogMessage("no static storage block");
  Destroy();
  return false;
}

bool MidletApplication::StartMidlet(AppShell& shell) {
  SDL_Surface* surface = shell.GameSurface();
  if (!m_context || !surface) return false;
  ScreenImage* image = NewScreenImage();
  if (!image) return false;
  // The game draws straight into the surface's pixels, unlocked: a software
  // surface never needs a lock.
  m_context->m_screenImage = image;
  image->bindPixels(surface->w, surface->h, static_cast<uint16_t*>(surface->pixels), surface->pitch);
  // The image's own size shows whether the binding took hold.
  if (image->getWidth() != surface->w || image->getHeight() != surface->h) return false;
  if (!SetScreen(*m_context, image)) return false;
  if (!m_program.createMidlet) {
    LogMessage("no MIDlet class");
    return false;
  }
  MIDlet* midlet = m_program.createMidlet();
  // CreateMidlet has stored this pointer already, before the constructor ran; a null result clears
  // it here.
  m_context->m_midlet = midlet;
  if (!midlet) return false;
  LogMessage("startApp");
  midlet->startApp();
  return true;
}

MIDlet* MidletApplication::Midlet() const {
  return m_context ? static_cast<MIDlet*>(m_context->m_midlet) : nullptr;
}

void MidletApplication::StartApp() {
  if (MIDlet* midlet = Midlet()) midlet->startApp();
}

void MidletApplication::PauseApp() {
  if (MIDlet* midlet = Midlet()) midlet->pauseApp();
}

void MidletApplication::DestroyApp(bool unconditional) {
  if (MIDlet* midlet = Midlet()) midlet->destroyApp(unconditional);
}

void MidletApplication::KeyPressed(int32_t code) {
  if (m_context) ::KeyPressed(*m_context, code);
}

void MidletApplication::KeyReleased(int32_t code) {
  if (m_context) ::KeyReleased(*m_context, code);
}

void MidletApplication::Tick() {
  if (!m_context) return;
  // One tick gives one run() at most: the MIDlet's turn comes only when the Displayable is not
  // Runnable.
  if (java_lang_Runnable* r = As<java_lang_Runnable>(m_context->m_currentDisplayable)) {
    r->run();
  } else if (java_lang_Runnable* own = As<java_lang_Runnable>(m_context->m_midlet)) {
    own->run();
  }
}

void MidletApplication::PaintFrame() {
  if (m_context) ::PaintFrame(*m_context);
}

bool MidletApplication::IsPaused() { return m_program.isPaused && m_program.isPaused(); }

void MidletApplication::Destroy() {
  if (m_context) {
    m_context->Destroy();
    delete m_context;
    m_context = nullptr;
    LogMessage("runtime destroyed");
  }
  // Runs without a context too, so a second Destroy is harmless to the cleared pointer.
  RemoveRenderLog();
}
