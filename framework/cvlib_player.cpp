// The class-level part of CvLibPlayer: its static initialiser.

#include "framework/cvlib_player.h"

void CvLibPlayer::StaticInit() {
  CvLibPlayer_Statics* s = CvLibPlayerStatics("CvLibPlayer::StaticInit");
  if (!s) return;
  s->SetInitialScalars();
  initSoundEngine();
}
