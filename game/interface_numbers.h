#pragma once
// The numbers the widgets draw with: the sprite-table slots of the
// interface sprite and the two fonts, the interface sprite's frames, the
// fonts' palettes, and the text numbers of the popups and soft keys. The
// interface sprite and the texts are built to match them.

#include <cstdint>

namespace interface_numbers {

// Sprite-table slots.
inline constexpr int32_t kSmallFont = 2;  // "font 2"
inline constexpr int32_t kTextFont = 3;   // "font 3"
inline constexpr int32_t kInterfaceSprite = 9;

// Font palettes: the colour of the text.
inline constexpr int32_t kPalettePlain = 0;
inline constexpr int32_t kPaletteHighlighted = 1;
inline constexpr int32_t kPalettePromotion = 2;
inline constexpr int32_t kPaletteDisabled = 3;
inline constexpr int32_t kPaletteSpeaker = 4;
inline constexpr int32_t kPaletteEntry = 5;

// Interface frames.
inline constexpr int32_t kFrameRightSoftIcon = 12;
inline constexpr int32_t kFrameLeftSoftIcon = 13;
inline constexpr int32_t kFrameScrollCursor = 32;
inline constexpr int32_t kFrameSwingBottom = 65;
inline constexpr int32_t kFrameSwingTop = 77;
inline constexpr int32_t kFrameSwingBottomCover = 79;
inline constexpr int32_t kFrameSwingTopCover = 81;
inline constexpr int32_t kFramePopupPanel = 110;
inline constexpr int32_t kFrameScrollBottom = 111;
inline constexpr int32_t kFrameScrollTop = 112;

// Texts.
inline constexpr int32_t kTextConfirm = 0;   // a question's left soft key
inline constexpr int32_t kTextClose = 1;     // a message's left soft key
inline constexpr int32_t kTextCancel = 2;    // a question's right soft key
inline constexpr int32_t kTextCheckpoint = 207;  // the checkpoint's notice, kept at the top left
inline constexpr int32_t kTextAnswerFirst = 6;   // the first answer's row (choice 1)
inline constexpr int32_t kTextAnswerSecond = 7;  // the second answer's row (choice 0)
inline constexpr int32_t kTextContinue = 70;
inline constexpr int32_t kTextMissionSelect = 41;
inline constexpr int32_t kTextPromotionFirst = 44;
inline constexpr int32_t kTextPromotionLast = 46;

// Soft-key labels that are not texts.
inline constexpr int32_t kSoftKeyNone = -1;
inline constexpr int32_t kSoftKeyIcon = -2;

}  // namespace interface_numbers
