#include "app/window_loading.h"

#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include "app/window_fonts.h"

namespace reach::app {
namespace {

// The scene's share of the bar: a level's mesh takes longer than its objects
// when it is built, far less when it comes from the cache.
constexpr float kSceneShare = 0.6f;

constexpr ImU32 kBackdrop = IM_COL32(8, 8, 9, 255);
constexpr ImU32 kName = IM_COL32(229, 224, 214, 255);
constexpr ImU32 kBlue = IM_COL32(51, 115, 255, 255);
constexpr ImU32 kRed = IM_COL32(242, 51, 46, 255);

void CentredText(ImDrawList& list, float pixels, ImVec2 centre, ImU32 colour, const char* text) {
  ImFont* font = UiFont(pixels);
  const ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, 0, text);
  list.AddText(font, pixels, ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f), colour,
               text);
}

}  // namespace

float LoadingBarFill(const LoadProgress& progress) {
  const float f = std::clamp(progress.fraction, 0.0f, 1.0f);
  return progress.stage == LoadStage::Scene ? f * kSceneShare : kSceneShare + f * (1 - kSceneShare);
}

// Laid out as the start-up title card (content/scenes/Startup.yaml, in units
// of its 1080-high reference screen), so one never jumps into the other: the
// name where the card has it, and the bar running from the blue line's start
// to the red line's end, filling from the blue hand towards the red.
void DrawLoadingScreen(ImDrawList& list, const LoadProgress& progress, int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float unit = std::min(w / 1920, h / 1080);
  const ImVec2 centre(w * 0.5f, h * 0.5f);
  list.AddRectFilled(ImVec2(0, 0), ImVec2(w, h), kBackdrop);
  CentredText(list, 220 * unit, ImVec2(centre.x, centre.y - 50 * unit), kName, "REACH");

  const float half = 330 * unit, bar_h = std::max(3.0f, 14 * unit);
  const ImVec2 min(centre.x - half, centre.y + 110 * unit - bar_h * 0.5f);
  const ImVec2 max(centre.x + half, min.y + bar_h);
  list.AddRectFilled(min, max, IM_COL32(38, 38, 42, 255));
  const float fill = LoadingBarFill(progress);
  if (fill > 0) {
    // The blue hand reaches out along the bar; the red end waits for it.
    list.AddRectFilled(min, ImVec2(min.x + (max.x - min.x) * fill, max.y), kBlue);
  }
  list.AddRectFilled(ImVec2(max.x - bar_h, min.y), max, kRed);
  CentredText(list, 30 * unit, ImVec2(centre.x, max.y + 50 * unit), IM_COL32(150, 146, 138, 255),
              progress.stage == LoadStage::Scene ? "Loading" : "Finding the paths");
}

}  // namespace reach::app
