/*
 * Ask runs an event loop of its own: each round drains the SDL queue, repaints the box over the
 * game picture and waits, until a key release or SDL_QUIT ends it. m_heldInside tracks keys that
 * went down in the box. Finish moves those still down into m_swallow, and TakeSwallowedKeyUp uses
 * up each mark once, so the object must outlive the question.
 */
#include "platform/shell/quit_question.h"

#include <cstring>

#include "platform/host/host.h"

namespace {
constexpr uint32_t kDialogFrameMs = 20;
}

QuitQuestion::KeyEffect QuitQuestion::EffectOfRelease(int32_t sym) {
  switch (sym) {
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_TAB:
    case SDLK_2:
    case SDLK_8:
    case SDLK_KP2:
    case SDLK_KP8:
      return KeyEffect::kToggle;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
    case SDLK_5:
    case SDLK_KP5:
    case SDLK_F1:
      return KeyEffect::kConfirm;
    case SDLK_ESCAPE:
    case SDLK_n:
      return KeyEffect::kAnswerNo;
    case SDLK_y:
      return KeyEffect::kAnswerYes;
    default:
      return KeyEffect::kNone;
  }
}

bool QuitQuestion::TakeSwallowedKeyUp(int32_t sym) {
  // sym indexes the array, so the range is tested first. A mark covers one release; the key's next
  // one passes normally.
  if (sym < 0 || sym >= SDLK_LAST || !m_swallow[sym]) return false;
  m_swallow[sym] = false;
  return true;
}

QuitAnswer QuitQuestion::Ask(const ShellScreen& screen) {
  m_yesSelected = false;
  for (;;) {
    m_host.BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) return QuitAnswer::kQuitEvent;
      if (event.type == SDL_KEYDOWN) {
        int32_t sym = event.key.keysym.sym;
        if (sym >= 0 && sym < SDLK_LAST) m_heldInside[sym] = true;
        continue;
      }
      if (event.type != SDL_KEYUP) continue;
      int32_t sym = event.key.keysym.sym;
      // Only a key that went down inside the box acts: the release of the
      // key that opened it is not an answer.
      if (sym < 0 || sym >= SDLK_LAST || !m_heldInside[sym]) continue;
      // Cleared before the effect is applied, so Finish does not mark the answering key, whose
      // release has already been consumed here.
      m_heldInside[sym] = false;
      switch (EffectOfRelease(sym)) {
        case KeyEffect::kToggle:
          m_yesSelected = !m_yesSelected;
          break;
        case KeyEffect::kConfirm:
          return Finish(m_yesSelected ? QuitAnswer::kYes : QuitAnswer::kNo);
        case KeyEffect::kAnswerNo:
          return Finish(QuitAnswer::kNo);
        case KeyEffect::kAnswerYes:
          return Finish(QuitAnswer::kYes);
        case KeyEffect::kNone:
          break;
      }
    }
    Paint(screen);
    m_host.Delay(kDialogFrameMs);
  }
}

QuitAnswer QuitQuestion::Finish(QuitAnswer answer) {
  for (int32_t sym = 0; sym < SDLK_LAST; ++sym) {
    // If Left is still down when Y is released, Left is marked and its later key-up is swallowed,
    // while Y is not.
    if (m_heldInside[sym]) m_swallow[sym] = true;
    m_heldInside[sym] = false;
  }
  return answer;
}

void QuitQuestion::Paint(const ShellScreen& s) {
  SDL_Surface* game = s.m_gameSurface;
  // The box goes onto a temporary copy, so the game surface keeps its pixels and each repaint
  // starts from a picture without the box.
  SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 16,
                                              0xF800, 0x07E0, 0x001F, 0);
  if (!picture) return;
  if (game) SDL_BlitSurface(game, nullptr, picture, nullptr);
  SDL_LockSurface(picture);
  // The painter expects rows without padding; 320 pixels take 640 bytes, a multiple of four, so
  // SDL adds none.
  PaintQuitQuestion(static_cast<uint16_t*>(picture->pixels), kScreenWidth, kScreenHeight,
                    m_yesSelected);
  SDL_UnlockSurface(picture);
  SDL_Surface* screen = s.m_screenSurface;
  if (screen) {
    SDL_Rect at{static_cast<Sint16>(s.m_originX), static_cast<Sint16>(s.m_originY), 0, 0};
    SDL_BlitSurface(picture, nullptr, screen, &at);
    SDL_Flip(screen);
    m_host.FramePresented();
  }
  SDL_FreeSurface(picture);
}
