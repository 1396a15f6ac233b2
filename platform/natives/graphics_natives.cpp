/*
 * Forwards the drawing interface to the renderer. Colour, clip and translation live in m_state and
 * can be set without a target image; they then apply to later drawing, because m_state goes along
 * with each drawing call. Those calls first have Target build a view of the image and end early
 * when it refuses. Images used as sources get a second view in the same way, and text is converted
 * to bytes before it is drawn.
 */
#include "platform/natives/graphics_natives.h"

#include <string>

#include "platform/natives/image_natives.h"
#include "platform/natives/line_font_text.h"
#include "platform/render/render.h"
#include "runtime/array.h"

namespace {

// Stands in for the elements of an array without any, so that the renderer
// tells an empty array ("drawRGB length") from a missing one.
constexpr int32_t kNoElements[1] = {0};

}  // namespace

// Without an image the size is 0 x 0, which leaves a clip set at that time nothing to cover.
int32_t GraphicsNatives::TargetWidth() const { return m_image ? m_image->m_width : 0; }
int32_t GraphicsNatives::TargetHeight() const { return m_image ? m_image->m_height : 0; }

bool GraphicsNatives::Target(render::PixelImage* view) const {
  if (!m_image || !m_image->PixelView(view)) return false;
  // PixelView also succeeds for an empty image, with a view that has no pixels, so the size test
  // is what keeps such a view from the renderer.
  return view->width > 0 && view->height > 0;
}

void GraphicsNatives::setColor(int32_t rgb) { render::SetColor(m_state, rgb); }
void GraphicsNatives::setColor(int32_t r, int32_t g, int32_t b) { render::SetColor(m_state, r, g, b); }
int32_t GraphicsNatives::getColor() { return static_cast<int32_t>(render::GetColor(m_state)); }
int32_t GraphicsNatives::getRedComponent() { return render::GetRedComponent(m_state); }
int32_t GraphicsNatives::getGreenComponent() { return render::GetGreenComponent(m_state); }
int32_t GraphicsNatives::getBlueComponent() { return render::GetBlueComponent(m_state); }
// Takes no m_state: the answer depends on the argument, not on the current colour.
int32_t GraphicsNatives::getDisplayColor(int32_t color) { return render::GetDisplayColor(color); }

void GraphicsNatives::setClip(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The target's size is read at the time of the call, so a clip is cut to the image that m_image
  // points to then.
  render::SetClip(m_state, TargetWidth(), TargetHeight(), x, y, w, h);
}
void GraphicsNatives::clipRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  render::ClipRect(m_state, TargetWidth(), TargetHeight(), x, y, w, h);
}
int32_t GraphicsNatives::getClipX() { return render::GetClipX(m_state); }
int32_t GraphicsNatives::getClipY() { return render::GetClipY(m_state); }
int32_t GraphicsNatives::getClipWidth() { return render::GetClipWidth(m_state); }
int32_t GraphicsNatives::getClipHeight() { return render::GetClipHeight(m_state); }
void GraphicsNatives::translate(int32_t dx, int32_t dy) { render::Translate(m_state, dx, dy); }
int32_t GraphicsNatives::getTranslateX() { return render::GetTranslateX(m_state); }
int32_t GraphicsNatives::getTranslateY() { return render::GetTranslateY(m_state); }

void GraphicsNatives::fillRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  render::PixelImage t;
  // Target must run first, since it fills t; when it returns false the renderer is not called and
  // no pixel changes. The other shape methods follow the same pattern.
  if (Target(&t)) render::FillRect(t, m_state, x, y, w, h);
}

void GraphicsNatives::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  render::PixelImage t;
  if (Target(&t)) render::DrawLine(t, m_state, x1, y1, x2, y2);
}

void GraphicsNatives::drawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  render::PixelImage t;
  if (Target(&t)) render::DrawRect(t, m_state, x, y, w, h);
}

void GraphicsNatives::drawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth,
                                    int32_t arcHeight) {
  render::PixelImage t;
  if (Target(&t)) render::DrawRoundRect(t, m_state, x, y, w, h, arcWidth, arcHeight);
}

void GraphicsNatives::fillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t arcWidth,
                                    int32_t arcHeight) {
  render::PixelImage t;
  if (Target(&t)) render::FillRoundRect(t, m_state, x, y, w, h, arcWidth, arcHeight);
}

void GraphicsNatives::drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                              int32_t arcAngle) {
  render::PixelImage t;
  if (Target(&t)) render::DrawArc(t, m_state, x, y, w, h, startAngle, arcAngle);
}

void GraphicsNatives::fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t startAngle,
                              int32_t arcAngle) {
  render::PixelImage t;
  if (Target(&t)) render::FillArc(t, m_state, x, y, w, h, startAngle, arcAngle);
}

void GraphicsNatives::fillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  render::PixelImage t;
  if (Target(&t)) render::FillTriangle(t, m_state, x1, y1, x2, y2, x3, y3);
}

void GraphicsNatives::drawRegion(ImageNatives* src, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h,
                                 int32_t transform, int32_t xDest, int32_t yDest, int32_t anchor) {
  render::PixelImage t;
  // The target is checked before the source, so without a usable target a null source is not
  // reported.
  if (!Target(&t)) return;
  render::PixelImage s;
  // A source whose storage PixelView refuses goes on as null, just like a missing one. An empty
  // source image counts as present and goes on as a 0 x 0 view.
  const bool haveSource = src && src->PixelView(&s);
  render::DrawRegion(t, m_state, haveSource ? &s : nullptr, xSrc, ySrc, w, h, transform, xDest, yDest, anchor);
}

void GraphicsNatives::drawImage(ImageNatives* img, int32_t x, int32_t y, int32_t anchor) {
  render::PixelImage t;
  if (!Target(&t)) return;
  render::PixelImage s;
  // The source may be the target's own image; t and s then describe the same pixels.
  const bool haveSource = img && img->PixelView(&s);
  render::DrawImage(t, m_state, haveSource ? &s : nullptr, x, y, anchor);
}

void GraphicsNatives::drawRGB(IntArray* rgb, int32_t offset, int32_t scanlength, int32_t x, int32_t y,
                              int32_t w, int32_t h, bool processAlpha) {
  render::PixelImage t;
  if (!Target(&t)) return;
  const int32_t* elements = nullptr;
  int32_t count = 0;
  if (rgb) {
    count = rgb->ElementCount();
    // Three cases reach the renderer: a null array as a null pointer with count 0, an empty array
    // as kNoElements with count 0, and a filled one as its own elements. The single element of
    // kNoElements lies beyond the stated count.
    elements = count > 0 ? rgb->Elements() : kNoElements;
  }
  render::DrawRGB(t, m_state, elements, count, offset, scanlength, x, y, w, h, processAlpha);
}

void GraphicsNatives::drawString(String* str, int32_t x, int32_t y, int32_t anchor) {
  if (!str) return;
  // A named local, so the bytes live until DrawText returns.
  const std::string text = LineFontBytes(str);
  render::PixelImage t;
  if (Target(&t)) {
    // Start 0 and the full size select the whole text.
    render::DrawText(t, m_state, LineFontData(text), LineFontLength(text), 0, static_cast<int32_t>(text.size()),
                     x, y, anchor);
  }
}

void GraphicsNatives::drawChars(CharArray* data, int32_t offset, int32_t length, int32_t x, int32_t y,
                                int32_t anchor) {
  if (!data) return;
  const std::string text = LineFontBytes(data);
  render::PixelImage t;
  // The offset and length go on as the caller gave them, next to the text's real length to cut
  // them to. One unit becomes one byte, so an offset counted in array units is also the right byte
  // offset: 3 skips the first three characters.
  if (Target(&t)) render::DrawText(t, m_state, LineFontData(text), LineFontLength(text), offset, length, x, y, anchor);
}
