// The popups and soft keys the frame draws over the current state. No
// screen opens a popup or names a soft key yet, so there is nothing to
// read or draw.

#include "game/cgame.h"

void cGame::handlePopupKeys() {}

void cGame::paintSoftKeys(javax_microedition_lcdui_Graphics*) {}

void cGame::paintPopup(javax_microedition_lcdui_Graphics*) {}

void cGame::paintPopupSoftKeys(javax_microedition_lcdui_Graphics*) {}

void cGame::paintPopupAnimation() {}
