#pragma once
// The framework probe's picture, every pixel worked out from the frame's
// state: a cell per game key coloured by its state, the frame number in
// binary, a translucent panel over stripes drawn by the blend fill, the
// frame time as a bar and the resume flag as a square.

#include <cstdint>

class javax_microedition_lcdui_Graphics;

namespace frame_probe_scene {

constexpr uint32_t kBackground = 0x203040;
// Key cells: one per game key along the top.
constexpr int32_t kCellTop = 8;
constexpr int32_t kCellPitch = 16;
constexpr int32_t kCellSize = 14;
constexpr uint32_t kKeyUp = 0x404040;
constexpr uint32_t kKeyPressed = 0xFFFFFF;
constexpr uint32_t kKeyHeld = 0x00A000;
constexpr uint32_t kKeyHeldCount = 0x80FF80;  // a column as tall as the hold count, up to the cell
constexpr uint32_t kKeyReleased = 0xFF0000;
// The frame number, 16 bits from the highest, one square each.
constexpr int32_t kBitsTop = 32;
constexpr int32_t kBitCount = 16;
constexpr uint32_t kBitOn = 0xFFFF00;
constexpr uint32_t kBitOff = 0x000000;
// Stripes under the translucent panel.
constexpr int32_t kStripesX = 32;
constexpr int32_t kStripesY = 64;
constexpr int32_t kStripesW = 160;
constexpr int32_t kStripesH = 96;
constexpr int32_t kStripeWidth = 8;
constexpr uint32_t kStripeLight = 0xFFFFFF;
constexpr uint32_t kStripeDark = 0x000000;
// The panel: not a whole number of blocks either way, so the blend fill's
// clip cuts the last column and row of blocks.
constexpr int32_t kPanelX = 52;
constexpr int32_t kPanelY = 80;
constexpr int32_t kPanelW = 100;
constexpr int32_t kPanelH = 60;
constexpr uint32_t kPanelArgb = 0x80FF8000;
// Frame time: one pixel of bar per millisecond.
constexpr int32_t kTimeBarY = 288;
constexpr int32_t kTimeBarH = 8;
constexpr uint32_t kTimeBar = 0x00FFFF;
// The resume flag.
constexpr int32_t kResumedX = 296;
constexpr int32_t kResumedY = 296;
constexpr int32_t kResumedSize = 16;
constexpr uint32_t kResumed = 0xFF00FF;

}  // namespace frame_probe_scene

// Draws on g from the CvLib statics of the current frame.
void PaintFrameProbeScene(javax_microedition_lcdui_Graphics* g, int32_t frame);
