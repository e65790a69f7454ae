#pragma once
// What the window draws over the 3D view, through ImGui's background draw
// list: the UI system's draw list (coloured rectangles, text, RawImages
// showing the texture a camera drew), showing banners and medium rectangles,
// and a shown full-screen advert. Call between ImGui::NewFrame and
// ImGui::Render.

#include <string>

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace reach {
class World;
class AdSdk;
}  // namespace reach

namespace reach::app {

class SceneRenderer;

// Where a showing banner or MRec is drawn, in screen pixels with the origin
// top-left (as the window's pointer reports). Banners are 320 x 50, MRecs
// 300 x 250.
Rect AdViewRect(bool mrec, int position, int width, int height);

// A shown full-screen advert can be closed this long after it was shown; a
// countdown stands where its close button will be.
inline constexpr double kAdCloseSeconds = 5;
// The close button of a shown full-screen advert, top-left origin.
Rect AdCloseRect(int width, int height);
// Seconds (of game time) until the shown advert may be closed; 0 once it may.
double AdCloseCountdown(const AdSdk& ads);

// A click at a top-left-origin point: on a shown full-screen advert, its close
// button closes it once the countdown is over and a click elsewhere taps the
// advert; else taps a showing banner / MRec under it. True when an advert
// took the click (the game must not see it).
bool ClickAds(AdSdk& ads, Vector2 point, int width, int height);

// `scene` supplies the textures RawImages and sprites show; without it they
// draw as plain rectangles.
void DrawOverlay(World& world, int width, int height, SceneRenderer* scene);

}  // namespace reach::app
