#pragma once
// The UI toolkit in one include: rectangles, canvases and groups, graphics,
// buttons, the UI system (layout, hit testing, clicks) and UI tweens.

#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_graphics.h"
#include "platform/ui_rect.h"
#include "platform/ui_system.h"
#include "platform/ui_tween.h"
