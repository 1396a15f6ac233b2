#pragma once
// Everything a graphics wrapper needs from the 16-bit renderer.

#include "platform/render/draw_ops.h"
#include "platform/render/graphics_state.h"
#include "platform/render/line_font.h"
#include "platform/render/pixel_format.h"
#include "platform/render/pixel_image.h"
#include "platform/render/render_report.h"
