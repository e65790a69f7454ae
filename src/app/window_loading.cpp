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

void CentredText(ImDrawList& list, float pixels, float centre_x, float top, ImU32 colour,
                 const char* text) {
  ImFont* font = UiFont(pixels);
  const ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, 0, text);
  list.AddText(font, pixels, ImVec2(centre_x - size.x * 0.5f, top), colour, text);
}

}  // namespace

float LoadingBarFill(const LoadProgress& progress) {
  const float f = std::clamp(progress.fraction, 0.0f, 1.0f);
  return progress.stage == LoadStage::Scene ? f * kSceneShare : kSceneShare + f * (1 - kSceneShare);
}

void DrawLoadingScreen(ImDrawList& list, const LoadProgress& progress, int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The title's backdrop, so start-up, title and loading read as one screen.
  list.AddRectFilled(ImVec2(0, 0), ImVec2(w, h), IM_COL32(8, 8, 9, 255));
  const float unit = h / 1080;  // sizes as on the reference screen
  CentredText(list, 96 * unit, w * 0.5f, h * 0.34f, IM_COL32(229, 224, 214, 255), "REACH");
  CentredText(list, 30 * unit, w * 0.5f, h * 0.56f, IM_COL32(170, 166, 158, 255),
              progress.stage == LoadStage::Scene ? "Loading" : "Finding the paths");

  const float bar_w = w * 0.36f, bar_h = std::max(4.0f, 8 * unit);
  const ImVec2 min(w * 0.5f - bar_w * 0.5f, h * 0.62f), max(min.x + bar_w, min.y + bar_h);
  list.AddRectFilled(min, max, IM_COL32(42, 42, 46, 255), bar_h * 0.5f);
  const float fill = LoadingBarFill(progress);
  if (fill > 0)
    list.AddRectFilled(min, ImVec2(min.x + bar_w * fill, max.y), IM_COL32(210, 205, 196, 255),
                       bar_h * 0.5f);
  // The hands at the bar's ends: blue on the left, red on the right.
  const float cap = bar_h * 1.6f;
  list.AddCircleFilled(ImVec2(min.x - cap * 1.4f, (min.y + max.y) * 0.5f), cap,
                       IM_COL32(51, 115, 255, 255));
  list.AddCircleFilled(ImVec2(max.x + cap * 1.4f, (min.y + max.y) * 0.5f), cap,
                       IM_COL32(242, 51, 46, 255));
}

}  // namespace reach::app
