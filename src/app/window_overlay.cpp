/*
 * Draws the 2D layer over the 3D view into ImGui's background draw list and decides whether a
 * click belongs to an advert. DrawOverlay lays the UI out again, walks its draw list in order and
 * hands each graphic to the helper for its kind, then adds banners, medium rectangles and last the
 * full-screen advert, so later things cover earlier ones. UI rects count from the bottom-left and
 * pass through Corners; advert rects are already top-left and are used as they are. ClickAds tests
 * the same AdViewRect and AdCloseRect that the drawing uses, so what is seen and what takes the
 * click stay together.
 */
#include "app/window_overlay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <imgui.h>

#include "engine/ads/ad_sdk.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_system.h"

#include "app/window_fonts.h"
#include "app/window_scene_renderer.h"
#include "app/window_textures.h"

namespace reach::app {
namespace {

// Channels outside 0..1 are clamped first, since ImGui packs each into 8 bits.
ImU32 ToImColor(const Color& c) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)));
}

// A UI rect (origin bottom-left) as ImGui corners (origin top-left).
void Corners(const Rect& r, int height, ImVec2& min, ImVec2& max) {
  // The flip swaps the edges: on a 1080-high screen a rect with y 100 and height 50 runs from 1080
  // - 150 = 930 (its top) to 980.
  const float h = static_cast<float>(height);
  min = ImVec2(r.x, h - (r.y + r.height));
  max = ImVec2(r.x + r.width, h - r.y);
}

// A graphic's units to pixels: the outermost canvas's factor times the
// scales of the UI transforms below it, so a strip scaled away takes its
// letters with it instead of wrapping them in a narrowing box.
float CanvasScale(const Graphic& g) {
  // Walks from the graphic up to the root. Each canvas met overwrites the result, so the outermost
  // one wins, and a canvas's own local scale is left out of the product. A text at scale 1 under a
  // parent at 0.5 in a canvas of factor 1.5 gets 0.75; with no canvas above it the result stays 1.
  float below = 1, scale = 1;
  for (const Transform* t = &g.transform(); t; t = t->parent()) {
    if (const auto* canvas = t->gameObject().GetComponent<Canvas>()) {
      scale = canvas->scaleFactor() * below;
      continue;
    }
    // Only the height scale counts, as it is what sizes letters; the sign is dropped so a mirrored
    // parent can't give a negative font size.
    below *= std::abs(t->localScale().y);
  }
  return scale;
}

void DrawText(ImDrawList& list, const Text& text, const Rect& rect, const Color& color,
              int height) {
  if (text.text().empty()) return;
  ImVec2 min, max;
  Corners(rect, height, min, max);
  const float size = static_cast<float>(std::max(text.fontSize(), 1)) * CanvasScale(text);
  // Text scaled below legibility, or a rect shrunk below a letter, shows
  // nothing, not a column of single letters.
  if (size < 4 || rect.width < size * 0.5f || rect.height < size * 0.5f) return;
  // The font is asked for at the final pixel size, and the same size is used to measure and to
  // draw, or the alignment below would be off.
  ImFont* font = UiFont(size);
  const float wrap = std::max(rect.width, 1.0f);
  const char* begin = text.text().data();
  const char* end = begin + text.text().size();
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
  // The alignment's number counts row by row, three to a row: 5 gives column 2 and row 1, the
  // right edge at middle height. Each step of column or row moves the whole wrapped block by half
  // of the free space, so this depends on the enum's order.
  const int anchor = static_cast<int>(text.alignment());
  const int column = anchor % 3, row = anchor / 3;
  const float x = min.x + (max.x - min.x - extent.x) * 0.5f * static_cast<float>(column);
  const float y = min.y + (max.y - min.y - extent.y) * 0.5f * static_cast<float>(row);
  // A soft shadow keeps light text readable over a bright patch of the view.
  const ImU32 shadow = IM_COL32(0, 0, 0, static_cast<int>(160 * Clamp01(color.a)));
  // The shadow's offset grows with the letters, 2 pixels at size 48, and is at least one pixel. It
  // is drawn before the text so that the text lies on top.
  const float off = std::max(1.0f, size / 24);
  list.AddText(font, size, ImVec2(x + off, y + off), shadow, begin, end, wrap);
  list.AddText(font, size, ImVec2(x, y), ToImColor(color), begin, end, wrap);
}

// What part of its texture a sprite shows, as ImGui texture corners (top-left
// origin; sprite rects count pixels from the bottom-left).
struct SpriteImage {
  // Null means there is no picture, and the shape is filled with its plain colour instead.
  ImTextureID texture = nullptr;
  ImVec2 uv0{0, 0}, uv1{1, 1};
};

// Falls back in two steps: no sprite, cache or texture gives a plain colour, while a texture whose
// sprite rect or size is empty is shown whole.
SpriteImage SpriteOf(const Image& image, TextureCache* textures) {
  SpriteImage out;
  const Sprite* sprite = image.sprite().get();
  if (!sprite || !textures) return out;
  const unsigned texture = textures->Ui(sprite->textureFile());
  if (texture == 0) return out;
  out.texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture));
  const auto [w, h] = textures->SizeOf(texture);
  const Rect& r = sprite->rect();
  if (r.width > 0 && r.height > 0 && w > 0 && h > 0) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Rows are flipped, as the rect counts from the bottom: in a 256 x 256 texture the rect (0,
    // 192, 64, 64) gives uv0 (0, 0) and uv1 (0.25, 0.25), the top-left corner.
    out.uv0 = ImVec2(r.x / fw, 1 - (r.y + r.height) / fh);
    out.uv1 = ImVec2((r.x + r.width) / fw, 1 - r.y / fh);
  }
  return out;
}

void Quad(ImDrawList& list, const SpriteImage& s, ImVec2 min, ImVec2 max, ImVec2 uv0, ImVec2 uv1,
          ImU32 color) {
  if (s.texture)
    list.AddImage(s.texture, min, max, uv0, uv1, color);
  else
    list.AddRectFilled(min, max, color);
}

// Where a ray from the rect's centre at `angle` (screen radians, y down)
// leaves the rect.
ImVec2 RayToEdge(ImVec2 min, ImVec2 max, float angle) {
  // Finds how far the ray goes before it meets a vertical and a horizontal side and takes the
  // nearer. A ray parallel to a pair of sides never meets them, so its distance is FLT_MAX and the
  // other pair decides: in a 200 x 100 rect, angle 0 leaves at 100 right of the centre.
  const ImVec2 c((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
  const float dx = std::cos(angle), dy = std::sin(angle);
  const float hx = (max.x - min.x) * 0.5f, hy = (max.y - min.y) * 0.5f;
  const float tx = std::abs(dx) > 1e-6f ? hx / std::abs(dx) : FLT_MAX;
  const float ty = std::abs(dy) > 1e-6f ? hy / std::abs(dy) : FLT_MAX;
  const float t = std::min(tx, ty);
  return ImVec2(c.x + dx * t, c.y + dy * t);
}

// A radial fill: a fan from the centre, clockwise from the top, that shows
// the sprite (or the colour) under the share `amount` of a full turn.
void Pie(ImDrawList& list, const SpriteImage& s, ImVec2 min, ImVec2 max, float amount,
         ImU32 color) {
  constexpr int kSteps = 64;
  constexpr float kTop = -1.5707963f, kTurn = 6.2831853f;
  // A full turn has 64 triangles and a part its share: a quarter gets 16. Even a sliver gets one.
  const int steps = std::max(1, static_cast<int>(kSteps * amount));
  const ImVec2 c((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
  // Maps a screen point to the sprite linearly, so the picture stays still while the pie opens
  // over it. The lower bound avoids dividing by zero in a flat rect.
  auto uv = [&](ImVec2 p) {
    const float u = (p.x - min.x) / std::max(max.x - min.x, 1e-3f);
    const float v = (p.y - min.y) / std::max(max.y - min.y, 1e-3f);
    return ImVec2(s.uv0.x + (s.uv1.x - s.uv0.x) * u, s.uv0.y + (s.uv1.y - s.uv0.y) * v);
  };
  const ImTextureID texture =
      s.texture ? s.texture : ImGui::GetIO().Fonts->TexID;  // the atlas has a white pixel
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  list.PushTextureID(texture);
  // Reserves exactly what the loop writes: PrimVtx adds one vertex and one index, three times per
  // step. Change the two together.
  list.PrimReserve(steps * 3, steps * 3);
  for (int i = 0; i < steps; ++i) {
    const float a0 = kTop + kTurn * amount * static_cast<float>(i) / static_cast<float>(steps);
    const float a1 = kTop + kTurn * amount * static_cast<float>(i + 1) / static_cast<float>(steps);
    const ImVec2 p0 = RayToEdge(min, max, a0), p1 = RayToEdge(min, max, a1);
    list.PrimVtx(c, s.texture ? uv(c) : white, color);
    list.PrimVtx(p0, s.texture ? uv(p0) : white, color);
    list.PrimVtx(p1, s.texture ? uv(p1) : white, color);
  }
  list.PopTextureID();
}

// Filled images show their share: linear fills crop the rect (and the
// sprite with it), radial ones a pie.
void DrawImage(ImDrawList& list, const Image& image, const Rect& rect, ImU32 color, int height,
               TextureCache* textures) {
  // Only a Filled image below 1 is cut; other types are drawn whole whatever their amount says.
  ImVec2 min, max;
  Corners(rect, height, min, max);
  const SpriteImage s = SpriteOf(image, textures);
  if (image.type() != ImageType::Filled || image.fillAmount() >= 1) {
    Quad(list, s, min, max, s.uv0, s.uv1, color);
    return;
  }
  const float amount = image.fillAmount();
  if (amount <= 0) return;
  ImVec2 uv0 = s.uv0, uv1 = s.uv1;
  switch (image.fillMethod()) {
    case FillMethod::Horizontal:
      // Origin 0 keeps the left part, any other the right. The rect and its texture corners are
      // cut by the same share, so the picture is cropped and not squeezed: x 100..300 at 0.25
      // becomes 100..150 with the first quarter of the sprite.
      if (image.fillOrigin() == 0) {
        max.x = min.x + (max.x - min.x) * amount;
        uv1.x = uv0.x + (uv1.x - uv0.x) * amount;
      } else {
        min.x = max.x - (max.x - min.x) * amount;
        uv0.x = uv1.x - (uv1.x - uv0.x) * amount;
      }
      Quad(list, s, min, max, uv0, uv1, color);
      break;
    case FillMethod::Vertical:
      // Origin 0 fills from the bottom, which is max.y on a screen that counts down: y 200..300 at
      // 0.4 leaves 260..300.
      if (image.fillOrigin() == 0) {
        min.y = max.y - (max.y - min.y) * amount;
        uv0.y = uv1.y - (uv1.y - uv0.y) * amount;
      } else {
        max.y = min.y + (max.y - min.y) * amount;
        uv1.y = uv0.y + (uv1.y - uv0.y) * amount;
      }
      Quad(list, s, min, max, uv0, uv1, color);
      break;
    // The remaining methods share one pie, which starts at the top and doesn't read the fill
    // origin.
    default:
      Pie(list, s, min, max, amount, color);
      break;
  }
}

void DrawAdViews(ImDrawList& list, const AdViews& views, bool mrec, int width, int height) {
  for (const AdViewState& v : views.views()) {
    if (!v.showing()) continue;
    const Rect r = AdViewRect(mrec, static_cast<int>(v.position), width, height);
    const ImVec2 min(r.x, r.y), max(r.x + r.width, r.y + r.height);
    // A background with no alpha counts as not set and gives way to light grey.
    const Color bg = v.background.a > 0 ? v.background : Color{0.85f, 0.85f, 0.85f, 1};
    list.AddRectFilled(min, max, ToImColor(bg));
    list.AddRect(min, max, IM_COL32(60, 60, 60, 255));
    list.AddText(UiFont(16), 16, ImVec2(min.x + 6, min.y + 6), IM_COL32(30, 30, 30, 255),
                 mrec ? "Ad (MRec)" : "Ad (banner)");
  }
}

void DrawFullscreenAd(ImDrawList& list, const ShownAd& ad, double countdown, int width,
                      int height) {
  const ImVec2 size(static_cast<float>(width), static_cast<float>(height));
  list.AddRectFilled(ImVec2(0, 0), size, IM_COL32(12, 12, 16, 235));
  // The name is a string_view, which need not end in a zero, so its length is passed along with
  // it.
  const std::string_view name = AdFormatName(ad.format);
  char title[96];
  std::snprintf(title, sizeof title, "Advertisement (%.*s)", static_cast<int>(name.size()),
                name.data());
  ImFont* font = UiFont(32);
  const float big = 32;
  const ImVec2 t = font->CalcTextSizeA(big, FLT_MAX, 0, title);
  list.AddText(font, big, ImVec2((size.x - t.x) * 0.5f, size.y * 0.45f - t.y), IM_COL32_WHITE,
               title);
  const bool rewarded =
      ad.format == AdFormat::Rewarded || ad.format == AdFormat::RewardedInterstitial;
  const char* hint = rewarded ? "watch to the end: the reward comes when you close it"
                              : "tap the advert to visit it";
  const ImVec2 h = font->CalcTextSizeA(18, FLT_MAX, 0, hint);
  list.AddText(font, 18, ImVec2((size.x - h.x) * 0.5f, size.y * 0.45f + 12),
               IM_COL32(200, 200, 200, 255), hint);

  const Rect close = AdCloseRect(width, height);
  const ImVec2 min(close.x, close.y), max(close.x + close.width, close.y + close.height);
  char label[32];
  // Rounded up, so 4.2 seconds left reads 5 and the label never says 0 while the advert is still
  // locked.
  if (countdown > 0)
    std::snprintf(label, sizeof label, "%d", static_cast<int>(std::ceil(countdown)));
  else
    std::snprintf(label, sizeof label, "Close  X");
  list.AddRectFilled(min, max,
                     countdown > 0 ? IM_COL32(40, 40, 46, 255) : IM_COL32(70, 70, 80, 255), 6);
  const ImVec2 l = font->CalcTextSizeA(22, FLT_MAX, 0, label);
  list.AddText(font, 22,
               ImVec2(min.x + (close.width - l.x) * 0.5f, min.y + (close.height - l.y) * 0.5f),
               IM_COL32_WHITE, label);
}

}  // namespace

Rect AdViewRect(bool mrec, int position, int width, int height) {
  const float w = mrec ? 300.0f : 320.0f, h = mrec ? 250.0f : 50.0f;
  const auto pos = static_cast<AdViewPosition>(position);
  // Also the answer for a position outside the enum: top centre.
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
  // Column and row count halves of the free space: a bottom-centre banner in a 1280 x 720 window
  // lands at x (1280 - 320) / 2 = 480 and y 720 - 50 = 670.
  return {(static_cast<float>(width) - w) * 0.5f * static_cast<float>(column),
          (static_cast<float>(height) - h) * 0.5f * static_cast<float>(row), w, h};
}

Rect AdCloseRect(int width, int /*height*/) {
  // 176 is the button's width of 160 plus a margin of 16 from the right edge.
  return {static_cast<float>(width) - 176, 16, 160, 56};
}

double AdCloseCountdown(const AdSdk& ads) {
  const ShownAd* shown = ads.ShownFullscreen();
  if (!shown) return 0;
  // Shown at 10 and looked at when the clock says 12.5, the advert has 2.5 seconds left.
  return std::max(0.0, shown->shown_at + kAdCloseSeconds - ads.world().time().time);
}

bool ClickAds(AdSdk& ads, Vector2 point, int width, int height) {
  // A full-screen advert takes every click, even outside its button, so nothing beneath it can
  // react.
  if (ads.ShownFullscreen()) {
    if (AdCloseCountdown(ads) > 0) return true;  // not yet: the click goes nowhere
    if (AdCloseRect(width, height).Contains(point))
      ads.CloseShownAd();
    else
      ads.ClickShownAd();
    return true;
  }
  // Medium rectangles are asked before banners because DrawOverlay draws them later: where the two
  // overlap, the one on top gets the click.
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

void DrawOverlay(World& world, int width, int height, SceneRenderer* scene) {
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  if (auto* ui = world.GetSystem<UISystem>()) {
    // Tweens and LateUpdate moved things since step 1.
    ui->UpdateLayout();
    for (const UIDrawItem& item : ui->drawList()) {
      // The graphic may have been destroyed since it was listed, so it is looked up again.
      const Graphic* g = item.graphic.get();
      if (!g || item.color.a <= 0) continue;
      if (const auto* text = dynamic_cast<const Text*>(g))
        DrawText(list, *text, item.screen_rect, item.color, height);
      else if (const auto* image = dynamic_cast<const Image*>(g))
        DrawImage(list, *image, item.screen_rect, ToImColor(item.color), height,
                  scene ? &scene->textures() : nullptr);
      else if (const auto* raw = dynamic_cast<const RawImage*>(g)) {
        ImVec2 min, max;
        Corners(item.screen_rect, height, min, max);
        const unsigned texture = scene ? scene->TextureOf(raw->texture().handle()) : 0;
        if (texture != 0) {
          const auto id = static_cast<intptr_t>(texture);
          // GL textures start at the bottom row.
          list.AddImage(reinterpret_cast<ImTextureID>(id), min, max, ImVec2(0, 1), ImVec2(1, 0),
                        ToImColor(item.color));
        } else {
          // A camera's picture that was never drawn is dark, not a white card.
          list.AddRectFilled(min, max,
                             IM_COL32(0, 0, 0, static_cast<int>(255 * Clamp01(item.color.a))));
        }
      } else {
        // A graphic of another kind shows as a rectangle in its own colour.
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
      DrawFullscreenAd(list, *shown, AdCloseCountdown(*ads), width, height);
  }
}

}  // namespace reach::app
