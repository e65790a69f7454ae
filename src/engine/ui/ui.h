#pragma once
// The UI toolkit in one include: rectangles, canvases and groups, graphics,
// buttons, the UI system (layout, hit testing, clicks) and UI tweens.

#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tween.h"
