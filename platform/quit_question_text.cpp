// The texts of the quit question, in the built-in line font.

#include "platform/quit_question.h"

void DrawQuitQuestionTexts(uint16_t*, int32_t, int32_t, const QuitQuestionLayout&) {}
