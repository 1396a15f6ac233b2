// The class-level part of CvLibPlayer: its static initialiser.

#include "framework/cvlib_player.h"

void CvLibPlayer::StaticInit() {
  CvLibPlayer_Statics* s = CvLibPlayerStatics("CvLibPlayer::StaticInit");
  if (!s) return;
  s->SetInitialScalars();
  initSoundEngine();
}

// The sound-channel engine defines its loop with the engine itself; this weak
// stand-in keeps the class complete (its method table) in a program that
// links no engine, where the loop, which never runs as a thread, does nothing.
__attribute__((weak)) void CvLibPlayer::run() {}
