#pragma once
// The probe's picture: one of each way of drawing (fills, lines, a rectangle,
// a PNG drawn plain and turned, translucent ARGB pixels as an image and
// drawn directly, a clip, a translation and the line font), at places and in
// colours chosen so that every pixel can be worked out by hand.

#include <cstdint>

class javax_microedition_lcdui_Graphics;

namespace probe_scene {

constexpr int32_t kScreenSize = 320;
constexpr uint32_t kBackground = 0x204060;

constexpr int32_t kBlockCount = 8;
constexpr int32_t kBlockWidth = 40;
constexpr int32_t kBlockHeight = 40;
constexpr uint32_t kBlockColors[kBlockCount] = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF,
                                                0xFFFF00, 0x00FFFF, 0xFF00FF, 0x000000};

constexpr int32_t kRuleY = 48;
constexpr int32_t kLinesTop = 56;
constexpr int32_t kLineSpan = 95;
constexpr int32_t kPostX = 8;
constexpr int32_t kSlopeX = 16;
constexpr int32_t kBoxX = 120;
constexpr int32_t kBoxW = 63;
constexpr int32_t kBoxH = 47;

constexpr int32_t kImagesTop = 56;
constexpr int32_t kTileSize = 32;
constexpr int32_t kTileX = 192;
constexpr int32_t kTurnedX = 232;
constexpr int32_t kAlphaSize = 32;
constexpr int32_t kAlphaBand = 8;
constexpr int32_t kAlphaX = 272;
constexpr int32_t kRgbTop = 96;
// Four bands of 8 columns: transparent, half red, opaque green, quarter white.
constexpr uint32_t kAlphaBands[4] = {0x00FFFFFF, 0x80FF0000, 0xFF00FF00, 0x40FFFFFF};

constexpr int32_t kClipX = 200;
constexpr int32_t kClipY = 140;
constexpr int32_t kClipW = 40;
constexpr int32_t kClipH = 30;
constexpr int32_t kShiftX = 260;
constexpr int32_t kShiftY = 150;
constexpr int32_t kShiftSize = 20;

constexpr int32_t kTextLines = 2;
constexpr const char* kText[kTextLines] = {"PROBE 0123456789", "LINE FONT abc XYZ"};
constexpr int32_t kTextX = 8;
constexpr int32_t kTextTop = 200;
constexpr int32_t kTextStep = 20;

}  // namespace probe_scene

void PaintProbeScene(javax_microedition_lcdui_Graphics* g);
