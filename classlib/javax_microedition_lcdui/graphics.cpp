/*
 * Builds drawing contexts over an image and restores their clip, translation and colour between
 * uses. NewGraphics allocates a context and binds it to its image. The screen's context is used
 * again for every paint, so resetForPaint clears what the previous one left in m_state.
 */
#include "classlib/javax_microedition_lcdui/graphics.h"

#include "classlib/javax_microedition_lcdui/image.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/reference_fields.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// The colour the screen's context starts each paint with.
constexpr int32_t kPaintColor = 0xFFFFFF;

}  // namespace

void Graphics::RegisterFields(Graphics* g) { RegisterReferenceFieldsOf(g, g->m_image); }

void Graphics::_init_Image(javax_microedition_lcdui_Image* image) {
  m_image = image;
  m_state = render::MakeGraphicsState(0, 0);
  if (!image) {
    LogError("Graphics image null");
    return;
  }
  m_state = render::MakeGraphicsState(image->getWidth(), image->getHeight());
}

void Graphics::resetForPaint() {
  // Translating by minus the translation, which in 32-bit arithmetic is 0.
  m_state.m_translateX = 0;
  m_state.m_translateY = 0;
  // Comes after the translation is cleared, since setClip takes coordinates relative to it.
  setClip(0, 0, TargetWidth(), TargetHeight());
  setColor(kPaintColor);
}

void Graphics::clipToWholeImage() {
  // Written straight to the state, unlike setClip, so a translation left by a paint cannot shift
  // it.
  m_state.m_clipX1 = 0;
  m_state.m_clipY1 = 0;
  m_state.m_clipX2 = TargetWidth();
  m_state.m_clipY2 = TargetHeight();
}

Graphics* NewGraphics(javax_microedition_lcdui_Image* image) {
  LocalRoots<2> roots;
  roots[0] = image;
  Graphics* g = New<Graphics>();
  if (!g) return nullptr;
  roots[1] = g;
  g->_init_Image(image);
  return g;
}
