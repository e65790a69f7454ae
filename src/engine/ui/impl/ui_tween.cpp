/*
 * Provides tweens for group alpha, graphic colour and anchored position. Each track pairs a getter
 * and a setter that carry the value in a Vector4, and each UITween function hands its target to
 * Tween::Custom with the matching track.
 */
#include "engine/ui/ui_tween.h"

#include "engine/core/transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"

namespace reach {
namespace {

// The casts are unchecked, so a track must only be used with the target type it expects. Only x
// matters here, and SetAlpha clamps it to 0..1.
const TweenTrack kGroupAlpha{
    [](Object& o, int) { return Vector4(static_cast<CanvasGroup&>(o).alpha()); },
    [](Object& o, const Vector4& v, int) { static_cast<CanvasGroup&>(o).SetAlpha(v.x); }};

const TweenTrack kGraphicColor{[](Object& o, int) {
                                 const Color& c = static_cast<Graphic&>(o).color();
                                 return Vector4(c.r, c.g, c.b, c.a);
                               },
                               [](Object& o, const Vector4& v, int) {
                                 static_cast<Graphic&>(o).SetColor(Color{v.x, v.y, v.z, v.w});
                               }};

// Goes through the setter so that each write also updates the Transform and marks the layout as
// changed.
const TweenTrack kAnchoredPosition3D{
    [](Object& o, int) { return Vector4(static_cast<RectTransform&>(o).anchoredPosition3D(), 0); },
    [](Object& o, const Vector4& v, int) {
      static_cast<RectTransform&>(o).SetAnchoredPosition3D(Vector3(v));
    }};

}  // namespace

Tween UITween::Alpha(CanvasGroup& group, float to, float duration) {
  return Tween::Custom(group, kGroupAlpha, Vector4(to), duration);
}

Tween UITween::Color(Graphic& graphic, const reach::Color& to, float duration) {
  return Tween::Custom(graphic, kGraphicColor, Vector4(to.r, to.g, to.b, to.a), duration);
}

Tween UITween::Move(RectTransform& rect, const Vector3& to, float duration) {
  return Tween::Custom(rect, kAnchoredPosition3D, Vector4(to, 0), duration);
}

}  // namespace reach
