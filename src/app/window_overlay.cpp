#include "app/window_overlay.h"

#include <algorithm>
#include <string_view>

#include <imgui.h>

#include "platform/ad_sdk.h"
#include "platform/ui_graphics.h"
#include "platform/ui_system.h"
#include "platform/world.h"

#include "app/window_scene_renderer.h"

namespace reach::app {
namespace {

ImU32 ToImColor(const Color& c) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)));
}

// A UI rect (origin bottom-left) as ImGui corners (origin top-left).
void Corners(const Rect& r, int height, ImVec2& min, ImVec2& max) {
  const float h = static_cast<float>(height);
  min = ImVec2(r.x, h - (r.y + r.height));
  max = ImVec2(r.x + r.width, h - r.y);
}

void DrawText(ImDrawList& list, const Text& text, const Rect& rect, const Color& color,
              int height) {
  if (text.text().empty()) return;
  ImVec2 min, max;
  Corners(rect, height, min, max);
  ImFont* font = ImGui::GetFont();
  const float size = static_cast<float>(std::max(text.fontSize(), 1));
  const float wrap = std::max(rect.width, 1.0f);
  const char* begin = text.text().data();
  const char* end = begin + text.text().size();
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
  const int anchor = static_cast<int>(text.alignment());
  const int column = anchor % 3, row = anchor / 3;
  const float x = min.x + (max.x - min.x - extent.x) * 0.5f * static_cast<float>(column);
  const float y = min.y + (max.y - min.y - extent.y) * 0.5f * static_cast<float>(row);
  list.AddText(font, size, ImVec2(x, y), ToImColor(color), begin, end, wrap);
}

// Filled images show their share: linear fills crop the rect, radial ones a pie.
void DrawImage(ImDrawList& list, const Image& image, const Rect& rect, ImU32 color, int height) {
  ImVec2 min, max;
  Corners(rect, height, min, max);
  if (image.type() != ImageType::Filled || image.fillAmount() >= 1) {
    list.AddRectFilled(min, max, color);
    return;
  }
  const float amount = image.fillAmount();
  if (amount <= 0) return;
  switch (image.fillMethod()) {
    case FillMethod::Horizontal:
      if (image.fillOrigin() == 0)
        max.x = min.x + (max.x - min.x) * amount;
      else
        min.x = max.x - (max.x - min.x) * amount;
      list.AddRectFilled(min, max, color);
      break;
    case FillMethod::Vertical:
      if (image.fillOrigin() == 0)
        min.y = max.y - (max.y - min.y) * amount;
      else
        max.y = min.y + (max.y - min.y) * amount;
      list.AddRectFilled(min, max, color);
      break;
    default: {
      const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
      const float radius = std::max(max.x - min.x, max.y - min.y) * 0.5f;
      constexpr float kTop = -1.5707963f, kTurn = 6.2831853f;
      list.PushClipRect(min, max, true);
      list.PathLineTo(centre);
      list.PathArcTo(centre, radius * 1.5f, kTop, kTop + kTurn * amount, 48);
      list.PathFillConvex(color);
      list.PopClipRect();
      break;
    }
  }
}

void DrawAdViews(ImDrawList& list, const AdViews& views, bool mrec, int width, int height) {
  for (const AdViewState& v : views.views()) {
    if (!v.showing()) continue;
    const Rect r = AdViewRect(mrec, static_cast<int>(v.position), width, height);
    const ImVec2 min(r.x, r.y), max(r.x + r.width, r.y + r.height);
    const Color bg = v.background.a > 0 ? v.background : Color{0.85f, 0.85f, 0.85f, 1};
    list.AddRectFilled(min, max, ToImColor(bg));
    list.AddRect(min, max, IM_COL32(60, 60, 60, 255));
    list.AddText(ImVec2(min.x + 6, min.y + 6), IM_COL32(30, 30, 30, 255),
                 mrec ? "Ad (MRec)" : "Ad (banner)");
  }
}

void DrawFullscreenAd(ImDrawList& list, const ShownAd& ad, int width, int height) {
  const ImVec2 size(static_cast<float>(width), static_cast<float>(height));
  list.AddRectFilled(ImVec2(0, 0), size, IM_COL32(12, 12, 16, 235));
  const std::string_view name = AdFormatName(ad.format);
  char title[96];
  std::snprintf(title, sizeof title, "Advertisement (%.*s)", static_cast<int>(name.size()),
                name.data());
  ImFont* font = ImGui::GetFont();
  const float big = 32;
  const ImVec2 t = font->CalcTextSizeA(big, FLT_MAX, 0, title);
  list.AddText(font, big, ImVec2((size.x - t.x) * 0.5f, size.y * 0.45f - t.y), IM_COL32_WHITE,
               title);
  const char* hint = "click to close";
  const ImVec2 h = font->CalcTextSizeA(18, FLT_MAX, 0, hint);
  list.AddText(font, 18, ImVec2((size.x - h.x) * 0.5f, size.y * 0.45f + 12),
               IM_COL32(200, 200, 200, 255), hint);
}

// The GL texture a RawImage shows, or 0 (not a RawImage, or nothing drawn yet).
unsigned RawImageTexture(const Graphic* g, const SceneRenderer* scene) {
  const auto* raw = dynamic_cast<const RawImage*>(g);
  return raw && scene ? scene->TextureOf(raw->texture().handle()) : 0;
}

}  // namespace

Rect AdViewRect(bool mrec, int position, int width, int height) {
  const float w = mrec ? 300.0f : 320.0f, h = mrec ? 250.0f : 50.0f;
  const auto pos = static_cast<AdViewPosition>(position);
  int column = 1, row = 0;
  switch (pos) {
    case AdViewPosition::TopLeft:
      column = 0, row = 0;
      break;
    case AdViewPosition::TopCenter:
      column = 1, row = 0;
      break;
    case AdViewPosition::TopRight:
      column = 2, row = 0;
      break;
    case AdViewPosition::CenterLeft:
      column = 0, row = 1;
      break;
    case AdViewPosition::Centered:
      column = 1, row = 1;
      break;
    case AdViewPosition::CenterRight:
      column = 2, row = 1;
      break;
    case AdViewPosition::BottomLeft:
      column = 0, row = 2;
      break;
    case AdViewPosition::BottomCenter:
      column = 1, row = 2;
      break;
    case AdViewPosition::BottomRight:
      column = 2, row = 2;
      break;
  }
  return {(static_cast<float>(width) - w) * 0.5f * static_cast<float>(column),
          (static_cast<float>(height) - h) * 0.5f * static_cast<float>(row), w, h};
}

bool ClickAds(AdSdk& ads, Vector2 point, int width, int height) {
  if (ads.ShownFullscreen()) {
    ads.CloseShownAd();
    return true;
  }
  for (AdViews* views : {&ads.mrec(), &ads.banner()})
    for (const AdViewState& v : views->views())
      if (v.showing() &&
          AdViewRect(views == &ads.mrec(), static_cast<int>(v.position), width, height)
              .Contains(point)) {
        const std::string unit = v.ad_unit_id;  // Click may touch the list
        views->Click(unit);
        return true;
      }
  return false;
}

void DrawOverlay(World& world, int width, int height, const SceneRenderer* scene) {
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  if (auto* ui = world.GetSystem<UISystem>()) {
    // Tweens and LateUpdate moved things since step 1.
    ui->UpdateLayout();
    for (const UIDrawItem& item : ui->drawList()) {
      const Graphic* g = item.graphic.get();
      if (!g || item.color.a <= 0) continue;
      if (const auto* text = dynamic_cast<const Text*>(g))
        DrawText(list, *text, item.screen_rect, item.color, height);
      else if (const auto* image = dynamic_cast<const Image*>(g))
        DrawImage(list, *image, item.screen_rect, ToImColor(item.color), height);
      else if (const unsigned texture = RawImageTexture(g, scene); texture != 0) {
        ImVec2 min, max;
        Corners(item.screen_rect, height, min, max);
        const auto id = static_cast<intptr_t>(texture);
        // GL textures start at the bottom row.
        list.AddImage(reinterpret_cast<ImTextureID>(id), min, max, ImVec2(0, 1), ImVec2(1, 0),
                      ToImColor(item.color));
      } else {
        ImVec2 min, max;
        Corners(item.screen_rect, height, min, max);
        list.AddRectFilled(min, max, ToImColor(item.color));
      }
    }
  }
  if (auto* ads = world.GetSystem<AdSdk>()) {
    DrawAdViews(list, ads->banner(), false, width, height);
    DrawAdViews(list, ads->mrec(), true, width, height);
    if (const ShownAd* shown = ads->ShownFullscreen())
      DrawFullscreenAd(list, *shown, width, height);
  }
}

}  // namespace reach::app
