// The animation player: one animation of a sprite, its frame timing, its
// repetitions and its painting.

#include "framework/cvlib.h"
#include "framework/cvlib_player.h"
#include "runtime/new_object.h"

namespace {

// The time unit of the statics, or its start value before they are bound.
int32_t AnimTimeUnit() {
  CvLibPlayer_Statics* s = BoundStatics<CvLibPlayer_Statics>::Peek();
  return s ? s->ANIM_TIME_UNIT : CvLibPlayer::kAnimTimeUnit;
}

}  // namespace

CvLibPlayer* NewCvLibPlayer(ASprite* sprite, int32_t x, int32_t y) {
  CvLibPlayer* player = New<CvLibPlayer>();
  if (player) player->_init_(sprite, x, y);
  return player;
}

void CvLibPlayer::_init_() {
  x = y = flags = 0;
  sprite = nullptr;
  anim = kNoAnim;
  aframe = time = 0;
  loops = 1;
  done = 1;
}

void CvLibPlayer::_init_(ASprite* s, int32_t px, int32_t py) {
  x = px;
  y = py;
  flags = 0;
  sprite = s;
  anim = kNoAnim;
  aframe = 0;
  time = 0;
  loops = -2;
  done = 0;
}

void CvLibPlayer::setAnim(int32_t a, int32_t count) {
  if (!done && a == anim) return;
  anim = a;
  if (a >= 0) {
    aframe = 0;
    time = 0;
  }
  loops = count - 1;
  done = 0;
}

void CvLibPlayer::update(int32_t dt) {
  if (done || anim < 0 || !sprite) return;
  const int32_t count = sprite->getAFrameCount(anim);
  if (count <= 0) return;  // not an animation of this sprite
  const int32_t unit = AnimTimeUnit();
  time += dt;
  int32_t d = unit * sprite->getAFrameTime(anim, aframe);
  // Frames of time 0 pass without using time; one pass over the frames per
  // call keeps an animation made only of them from holding the frame forever.
  int32_t zeroFrames = 0;
  while (d <= time) {
    if (d == 0 && ++zeroFrames > count) break;
    time -= d;
    if (aframe < count - 1) {
      ++aframe;
    } else if (loops == 0) {
      done = 1;
      break;
    } else {
      if (loops > 0) --loops;
      aframe = 0;
    }
    d = unit * sprite->getAFrameTime(anim, aframe);
  }
}

void CvLibPlayer::render() {
  if (anim < 0 || !sprite) return;
  CvLib_Statics* s = CvLibStatics("CvLibPlayer::render");
  if (!s) return;
  sprite->paintAFrame(s->currentGraphics, anim, aframe, x, y, flags, 0, 0);
}

bool CvLibPlayer::isAnimDone() {
  if (anim < 0) return true;
  if (loops < 0) return false;
  return done != 0;
}

int32_t CvLibPlayer::setFrame(int32_t n) {
  if (anim < 0) return -1;
  const int32_t count = sprite ? sprite->getAFrameCount(anim) : 0;
  // A multiple of the count is frame 0, not one past the last frame.
  if (count > 0 && n >= count) n %= count;
  time = 0;
  aframe = n;
  return n;
}

void CvLibPlayer::setSprite(ASprite* s) {
  sprite = s;
  if (done || anim != kNoAnim) {
    anim = kNoAnim;
    loops = -2;
    done = 0;
  }
}

int32_t CvLibPlayer::getAnimFrameCount() {
  if (anim < 0) return -1;
  return sprite ? sprite->getAFrameCount(anim) : 0;
}

int32_t CvLibPlayer::getFrameDuration() {
  if (anim < 0 || !sprite) return 0;
  return sprite->getAFrameTime(anim, aframe) * AnimTimeUnit();
}
