#pragma once
// The runtime context's screen: the screen image and its Graphics, the paint
// of one frame into it, and the delivery of keys to the current Displayable.
// The shell reaches the application's canvas only through these.

#include <cstdint>

struct RuntimeContext;
class ScreenImage;

// Painted frames between two periodic collections: the collection runs on
// the frame after this many.
constexpr int32_t kFramesBetweenCollections = 200;

// m_screenImage = image; logs "m_screenGraphics"; m_screenGraphics = a new
// Graphics on it. False when the Graphics cannot be had (reported).
bool SetScreen(RuntimeContext& ctx, ScreenImage* image);

// One frame into the screen image. With a current Displayable that is a
// Canvas: the screen Graphics back to translation 0, 0, the whole image as
// clip and colour 0xFFFFFF; the canvas's paint; the painted-frame count, with
// a collection on every 201st frame (flags 1, or 5 when a full collection
// was asked for) that restarts the count; the full-collection request
// cleared. In every case the whole image is the clip again afterwards.
void PaintFrame(RuntimeContext& ctx);

// keyPressed / keyReleased of the current Displayable when it is a Canvas.
void KeyPressed(RuntimeContext& ctx, int32_t code);
void KeyReleased(RuntimeContext& ctx, int32_t code);

// The screen image's size; 0 before SetScreen.
int32_t ScreenWidth();
int32_t ScreenHeight();
