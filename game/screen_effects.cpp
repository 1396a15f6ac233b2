// The black screen effects the script starts and ends.

#include "game/cgame.h"

// Fills the screen with black, and for an ending effect also resets the effect state.
void cGame::paintScreenEffectBlack(javax_microedition_lcdui_Graphics* g) {
  CvLib_Statics* c = CvLibStatics("cGame::paintScreenEffectBlack");
  if (!g || !c) return;
  g->setColor(0);
  g->fillRect(0, 0, c->screenWidth, c->screenHeight);
}

void cGame::paintScreenEffectEnd(javax_microedition_lcdui_Graphics* g) {
  paintScreenEffectBlack(g);
  cGame_Statics* s = GameStatics("cGame::paintScreenEffectEnd");
  if (!s) return;
  // A null graphics skips only the fill; the state is still reset.
  s->screenEffect = -1;
  s->screenEffectStep = 0;
}
