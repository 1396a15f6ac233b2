/*
 * Draws into an off-screen image and copies that image out on request. _init_boolean has to run
 * first, because it creates the image the other methods use. paint copies to the context it is
 * given, while flushGraphics copies to the screen's context within a region, which is the full
 * canvas when no arguments are passed.
 */
#include "classlib/javax_microedition_lcdui/game_canvas.h"

#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "runtime/local_roots.h"
#include "runtime/runtime_context.h"

using GameCanvas = javax_microedition_lcdui_game_GameCanvas;
using Graphics = javax_microedition_lcdui_Graphics;

void GameCanvas::RegisterFields(GameCanvas* c) { RegisterReferenceFieldsOf(c, c->m_offscreen); }

void GameCanvas::_init_boolean(bool suppressKeyEvents) {
  LocalRoots<1> roots;
  roots[0] = this;
  m_offscreen = javax_microedition_lcdui_Image::createImage_size(getWidth(), getHeight());
  setSuppressKeyEvents(suppressKeyEvents);
}

Graphics* GameCanvas::getGraphics() { return m_offscreen ? m_offscreen->getGraphics() : nullptr; }

void GameCanvas::paint(Graphics* g) {
  if (g) g->drawImage(m_offscreen, 0, 0, 0);
}

void GameCanvas::flushGraphics(int32_t x, int32_t y, int32_t w, int32_t h) {
  RuntimeContext* ctx = GetRuntimeContext();
  Graphics* g = ctx ? static_cast<Graphics*>(ctx->m_screenGraphics) : nullptr;
  if (!g) return;
  render::GraphicsState kept = g->m_state;
  g->setClip(x, y, w, h);
  g->drawImage(m_offscreen, 0, 0, 0);
  // Only the four clip edges are put back; other state in the context is left as the drawing left
  // it.
  g->m_state.m_clipX1 = kept.m_clipX1;
  g->m_state.m_clipY1 = kept.m_clipY1;
  g->m_state.m_clipX2 = kept.m_clipX2;
  g->m_state.m_clipY2 = kept.m_clipY2;
}

void GameCanvas::flushGraphics() { flushGraphics(0, 0, getWidth(), getHeight()); }
