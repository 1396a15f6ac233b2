// Painting modules, frame modules (nested frames included), frames and
// animation frames with mirror and quarter-turn flags, and measuring their
// boxes through the same code.

#include <algorithm>
#include <climits>

#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "framework/asprite.h"
#include "framework/cvlib.h"
#include "framework/sprite_format.h"
#include "platform/render/pixel_format.h"
#include "runtime/log.h"

using namespace sprite_format;
using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

// Masking with 7 keeps the table index in 0 to 7, whatever other bits the paint flags carry.
int32_t TransformFor(int32_t flags) { return render::kSpriteFlagTransforms[flags & 7]; }

// True for alpha 0xFF and for alpha 0. Colours written as plain 0xRRGGBB have no alpha byte and
// are meant solid, so 0x00FF0000 passes, while 0x80FF0000 does not and has to be blended.
bool IsOpaqueOrClear(uint32_t colour) { return colour > 0xFEFFFFFFu || colour < 0x01000000u; }

}  // namespace

bool ASprite::ValidFrame(int32_t frame, const char* who) {
  if (frame >= 0 && frame < getFrameCount()) return true;
  LogError("ASprite::%s: frame %d of %d", who, frame, getFrameCount());
  return false;
}

// Grows the shared box to take in one module. The far edges are exclusive: modules at x 10 with
// width 5 and at x -2 with width 4 give a range of -2 to 15.
void ASprite::Measure(int32_t x, int32_t y, int32_t w, int32_t h) {
  ASprite_Statics* s = ASpriteStatics("ASprite measuring");
  if (!s) return;
  s->bboxMinX = std::min(s->bboxMinX, x);
  s->bboxMinY = std::min(s->bboxMinY, y);
  s->bboxMaxX = std::max(s->bboxMaxX, x + w);
  s->bboxMaxY = std::max(s->bboxMaxY, y + h);
}

// Takes one of three ways out: shapes with a Graphics are drawn, a measuring pass only records the
// box, and the rest are image modules. x and y are the top left corner after any mirroring, which
// paintFModule has already worked out.
void ASprite::paintModule(Graphics* g, int32_t module, int32_t x, int32_t y, int32_t flags) {
  // The range check comes after the mapping, so a map entry that points outside the sprite is
  // caught too.
  const int32_t m = MappedModule(module);
  if (m < 0 || m >= moduleCount) {
    LogError("ASprite::paintModule: module %d of %d", m, moduleCount);
    return;
  }
  int32_t w = getModuleWidth(m), h = getModuleHeight(m);
  // A quarter turn exchanges the sides of the covered box: a 16 by 8 module covers 8 by 16.
  if (flags & kPaintRotate) std::swap(w, h);
  const int32_t kind = moduleKind->Get(m);
  // Without a Graphics a shape falls through to the measuring below, so shapes count towards the
  // box just as images do.
  if (kind != kKindImage && g) {
    PaintShapeModule(g, m, kind, x, y, w, h);
    return;
  }
  const ASprite_Statics* s = ASpriteStatics("ASprite::paintModule");
  if (s && s->measureOnly == 1) {
    Measure(x, y, w, h);
    return;
  }
  if (g && w > 0 && h > 0) PaintImageModule(g, m, x, y, flags);
}

// w and h arrive already exchanged for a quarter turn.
void ASprite::PaintShapeModule(Graphics* g, int32_t m, int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t colour = moduleColour ? moduleColour->Get(m) : 0;
  g->setColor(colour);
  const int32_t at = getShapeParamIndex(m);
  // Reads nothing until it is called, so it may be defined before the index is known to be valid.
  const auto value = [&](int32_t i) { return static_cast<int32_t>(shapeParams->Get(at + i)); };
  switch (kind) {
    case kKindRect:
      g->drawRect(x, y, w, h);
      return;
    case kKindFillRect:
      // CvLib takes its colour from setBlendColour and not from the Graphics, so that call has to
      // come before the alpha fill.
      if (IsOpaqueOrClear(static_cast<uint32_t>(colour))) {
        g->fillRect(x, y, w, h);
      } else {
        CvLib::setBlendColour(colour);
        CvLib::fillRectAlpha(g, x, y, w, h);
      }
      return;
    case kKindEmpty:
      return;
    default:
      break;
  }
  // The kinds handled above need no parameters. Those below read them from this index on, so a
  // negative one ends the drawing here.
  if (at < 0) return;
  switch (kind) {
    case kKindArc:
      g->drawArc(x, y, getModuleWidth(m), getModuleHeight(m), value(0), value(1));
      break;
    case kKindFillArc:
      g->fillArc(x, y, getModuleWidth(m), getModuleHeight(m), value(0), value(1));
      break;
    case kKindTriangle:
      // The first corner is (x, y) and the parameters are offsets to the other two. Values 10, 0,
      // 5, 8 at (100, 50) give corners (100, 50), (110, 50) and (105, 58).
      g->drawLine(x, y, x + value(0), y + value(1));
      g->drawLine(x + value(0), y + value(1), x + value(2), y + value(3));
      g->drawLine(x, y, x + value(2), y + value(3));
      break;
    case kKindFillTriangle:
      g->fillTriangle(x, y, x + value(0), y + value(1), x + value(2), y + value(3));
      break;
    default:
      break;
  }
}

void ASprite::PaintImageModule(Graphics* g, int32_t m, int32_t x, int32_t y, int32_t flags) {
  const int32_t t = TransformFor(flags);
  if (isPngSprite()) {
    Image* sheet = SheetImage();
    if (!sheet) return;
    // A sprite without position tables reads its modules from the sheet's top left corner.
    const int32_t sx = moduleX ? moduleX->Get(m) : 0;
    const int32_t sy = moduleY ? moduleY->Get(m) : 0;
    g->drawRegion(sheet, sx, sy, getModuleWidth(m), getModuleHeight(m), t, x, y, 0);
    return;
  }
  // The parameter hides the sprite's own flags field, hence the explicit this.
  if ((this->flags & kFlagPalettes) == 0) return;
  Image* image = ModuleImage(m);
  if (!image) return;
  if (t == 0) {
    g->drawImage(image, x, y, 0);
  } else {
    // The region is given in the image's own, unturned size; the transform does the turning.
    g->drawRegion(image, 0, 0, image->getWidth(), image->getHeight(), t, x, y, 0);
  }
}

// Paints entry i of a frame, relative to the frame's origin at (x, y). The caller's flags mirror
// the entry's offset, and combined with the entry's own flags they go on to the module or nested
// frame.
void ASprite::paintFModule(Graphics* g, int32_t frame, int32_t i, int32_t x, int32_t y, int32_t flags) {
  if (!ValidFrame(frame, "paintFModule")) return;
  const int32_t count = getFrameModuleCount(frame);
  if (i < 0 || i >= count) {
    LogError("ASprite::paintFModule: module %d of %d in frame %d", i, count, frame);
    return;
  }
  const int32_t k = frameFirstFModule->Get(frame) + i;
  // The arrays hold signed bytes, so without the cast a value from 128 up would become negative.
  const int32_t f = static_cast<uint8_t>(fmFlags->Get(k));
  // The flag byte's top bits extend the one-byte index: low byte 5 with a high part of 1 refers to
  // 261.
  const int32_t n = static_cast<uint8_t>(fmModule->Get(k)) | (f >> kReferenceHighShift) << 8;
  const int32_t fx = fmX->Get(k), fy = fmY->Get(k);
  // Exclusive or makes two mirrors cancel out: a flipped entry in a flipped frame is painted
  // unflipped.
  const int32_t inner = flags ^ (f & kFlagBitsTransform);
  // A nested frame is placed by its origin, so mirroring only negates the offset and no width is
  // taken off.
  if (f & kFModuleIsFrame) {
    // The reader refused cycles, so this nesting ends.
    const int32_t dx = flags & kPaintFlipX ? -fx : fx;
    const int32_t dy = flags & kPaintFlipY ? -fy : fy;
    const int32_t nested = getFrameModuleCount(n);
    for (int32_t j = 0; j < nested; ++j) paintFModule(g, n, j, x + dx, y + dy, inner);
    return;
  }
  const int32_t mapped = MappedModule(n);
  // A module is placed by its left edge, so its width comes off as well. With offset 3 and width
  // 10 it covers 3 to 13; mirrored it covers -13 to -3, so dx is -13.
  const int32_t dx = flags & kPaintFlipX ? -fx - getModuleWidth(mapped) : fx;
  const int32_t dy = flags & kPaintFlipY ? -fy - getModuleHeight(mapped) : fy;
  // Passes the unmapped index, because paintModule applies the mapping itself.
  paintModule(g, n, x + dx, y + dy, inner);
}

void ASprite::paintFrame(Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags) {
  if (!ValidFrame(frame, "paintFrame")) return;
  const int32_t count = getFrameModuleCount(frame);
  // Entries are painted in stored order, so later ones cover earlier ones.
  for (int32_t i = 0; i < count; ++i) paintFModule(g, frame, i, x, y, flags);
}

void ASprite::paintAFrame(Graphics* g, int32_t anim, int32_t aframe, int32_t x, int32_t y, int32_t flags, int32_t hx,
                          int32_t hy) {
  const int32_t count = getAFrameCount(anim);
  if (aframe < 0 || aframe >= count) {
    LogError("ASprite::paintAFrame: frame %d of %d in animation %d of %d", aframe, count, anim,
             getAnimationCount());
    return;
  }
  const int32_t k = animFirstAFrame->Get(anim) + aframe;
  const int32_t f = static_cast<uint8_t>(afFlags->Get(k));
  const int32_t frame = static_cast<uint8_t>(afFrame->Get(k)) | (f >> kReferenceHighShift) << 8;
  const int32_t ax = afX->Get(k), ay = afY->Get(k);
  // Mirroring applies to the stored offset but not to hx and hy, which are subtracted as given.
  // With x 100, offset 4 and hx 10, a horizontal flip gives 100 - 4 - 10 = 86.
  paintFrame(g, frame, x + (flags & kPaintFlipX ? -ax : ax) - hx, y + (flags & kPaintFlipY ? -ay : ay) - hy,
             flags ^ (f & kFlagBitsTransform));
}

namespace {

// Measuring paints with no Graphics and measureOnly set.
class Measuring {
 public:
  explicit Measuring(ASprite_Statics* s) : m_s(s) {
    if (!m_s) return;
    m_s->measureOnly = 1;
    // The box starts inside out, so the first measured module replaces all four values.
    m_s->bboxMinX = m_s->bboxMinY = INT_MAX;
    m_s->bboxMaxX = m_s->bboxMaxY = INT_MIN;
  }
  // Clearing the switch in the destructor ends the measuring on each way out of the scope.
  ~Measuring() {
    if (m_s) m_s->measureOnly = 0;
  }
  // Writes left, top, right and bottom, not a width and height. If no module was measured, these
  // are still the INT_MAX and INT_MIN starting values.
  void Store(IntArray* rect) const {
    if (!m_s || !rect) return;
    rect->Set(0, m_s->bboxMinX);
    rect->Set(1, m_s->bboxMinY);
    rect->Set(2, m_s->bboxMaxX);
    rect->Set(3, m_s->bboxMaxY);
  }

 private:
  ASprite_Statics* m_s;
};

}  // namespace

void ASprite::getFrameRect(IntArray* rect, int32_t frame, int32_t x, int32_t y, int32_t flags) {
  ASprite_Statics* s = ASpriteStatics("ASprite::getFrameRect");
  {
    Measuring measuring(s);
    // The null Graphics sends shape modules into measuring as well, so this walk takes the same
    // offsets and flags as real painting.
    paintFrame(nullptr, frame, x, y, flags);
    measuring.Store(rect);
  }
}

void ASprite::getAFrameRect(IntArray* rect, int32_t anim, int32_t aframe, int32_t x, int32_t y, int32_t flags) {
  ASprite_Statics* s = ASpriteStatics("ASprite::getAFrameRect");
  Measuring measuring(s);
  // Zero for hx and hy leaves the box relative to the given x and y.
  paintAFrame(nullptr, anim, aframe, x, y, flags, 0, 0);
  measuring.Store(rect);
}
