/*
 * Takes the canvas size from the screen and hands a repaint to the shell, or to PaintFrame when
 * there is none.
 */
#include "classlib/javax_microedition_lcdui/canvas.h"

#include "classlib/javax_microedition_lcdui/screen_context.h"
#include "platform/shell/app_shell.h"
#include "runtime/runtime_context.h"

int32_t javax_microedition_lcdui_Canvas::getWidth() { return ScreenWidth(); }

int32_t javax_microedition_lcdui_Canvas::getHeight() { return ScreenHeight(); }

void javax_microedition_lcdui_Canvas::repaint() {
  if (AppShell* shell = GetAppShell()) {
    shell->Present();
    return;
  }
  // With neither shell nor context, nothing is painted.
  if (RuntimeContext* ctx = GetRuntimeContext()) PaintFrame(*ctx);
}
