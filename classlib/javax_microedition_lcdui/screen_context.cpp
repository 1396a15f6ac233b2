/*
 * Connects the application's canvas to the screen image through the runtime context. SetScreen
 * must succeed before PaintFrame has any effect; from then on each frame resets the one screen
 * Graphics, lets the current canvas draw with it and may run a collection. Keys go to the same
 * canvas, which is looked up anew on each call, so a change of Displayable takes effect at the
 * next one.
 */
#include "classlib/javax_microedition_lcdui/screen_context.h"

#include "classlib/javax_microedition_lcdui/canvas.h"
#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/screen_image.h"
#include "runtime/class_descriptor.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"

namespace {

using Canvas = javax_microedition_lcdui_Canvas;
using Graphics = javax_microedition_lcdui_Graphics;

Canvas* CurrentCanvas(const RuntimeContext& ctx) {
  // A Displayable that is not a Canvas gives null, and callers then skip the paint or the key.
  Object* d = ctx.m_currentDisplayable;
  return InstanceOf(d, k_javax_microedition_lcdui_Canvas) ? static_cast<Canvas*>(d) : nullptr;
}

Graphics* ScreenGraphics(const RuntimeContext& ctx) { return static_cast<Graphics*>(ctx.m_screenGraphics); }

ScreenImage* TheScreenImage() {
  RuntimeContext* ctx = GetRuntimeContext();
  return ctx ? static_cast<ScreenImage*>(ctx->m_screenImage) : nullptr;
}

void CountPaintedFrame(RuntimeContext& ctx) {
  // Counts 1 to 200 return here; 201 goes on to collect and start again from 0.
  if (++ctx.m_paintedFrames <= kFramesBetweenCollections) return;
  // Between frames, never inside a frame's game logic.
  if (ctx.m_objectManager) ctx.m_objectManager->gc(kGcPeriodic | (ctx.m_fullCollection ? kGcFullRequested : 0));
  ctx.m_paintedFrames = 0;
}

}  // namespace

bool SetScreen(RuntimeContext& ctx, ScreenImage* image) {
  ctx.m_screenImage = image;
  LogMessage("m_screenGraphics");
  Graphics* g = NewGraphics(image);
  ctx.m_screenGraphics = g;
  return g != nullptr;
}

void PaintFrame(RuntimeContext& ctx) {
  Graphics* g = ScreenGraphics(ctx);
  if (!g) return;  // no screen: nothing to paint on
  if (Canvas* canvas = CurrentCanvas(ctx)) {
    g->resetForPaint();
    canvas->paint(g);
    CountPaintedFrame(ctx);
    // Cleared after CountPaintedFrame, which reads it to choose the kind of collection.
    ctx.m_fullCollection = 0;
  }
  g->clipToWholeImage();
}

void KeyPressed(RuntimeContext& ctx, int32_t code) {
  if (Canvas* canvas = CurrentCanvas(ctx)) canvas->keyPressed(code);
}

void KeyReleased(RuntimeContext& ctx, int32_t code) {
  if (Canvas* canvas = CurrentCanvas(ctx)) canvas->keyReleased(code);
}

int32_t ScreenWidth() {
  ScreenImage* image = TheScreenImage();
  return image ? image->getWidth() : 0;
}

int32_t ScreenHeight() {
  ScreenImage* image = TheScreenImage();
  return image ? image->getHeight() : 0;
}
