#include "platform/render/paint.h"

#include <algorithm>

#include "platform/render/render_report.h"

namespace render {

bool MakeClipBox(const PixelImage& target, const GraphicsState& g, ClipBox* box) {
  if (!IsValidPixelImage(target)) {
    ReportRenderError("drawing target");
    return false;
  }
  // A context made for another image, or edited by hand, must not reach past
  // this one's pixels.
  box->x1 = std::max(g.m_clipX1, 0);
  box->y1 = std::max(g.m_clipY1, 0);
  box->x2 = std::min(g.m_clipX2, target.width);
  box->y2 = std::min(g.m_clipY2, target.height);
  return box->x1 < box->x2 && box->y1 < box->y2;
}

bool Painter::Begin(const PixelImage& target, const GraphicsState& g) {
  if (!MakeClipBox(target, g, &m_box)) return false;
  m_target = &target;
  m_color = g.m_color;
  m_tx = g.m_translateX;
  m_ty = g.m_translateY;
  return true;
}

}  // namespace render
