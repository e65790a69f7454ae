#pragma once
// Tweens of UI properties, on the tween system (see tween.h): each reads its
// start value at the tween's first update and dies with its target.
//
//   UITween::Alpha(*panel_group, 1, 0.5f);                 // fade a panel in
//   UITween::Move(*rect, {0, y, z}, 0.5f);                 // slide a UI rectangle
//
// UI scale is Tween::Scale on the object's Transform.

#include "engine/core/math.h"
#include "engine/core/tween.h"

namespace reach {

class CanvasGroup;
class Graphic;
class RectTransform;

struct UITween {
  // A canvas group's alpha.
  static Tween Alpha(CanvasGroup& group, float to, float duration);
  // A graphic's colour (all four channels).
  static Tween Color(Graphic& graphic, const reach::Color& to, float duration);
  // A UI rectangle's anchoredPosition (x, y) and its Transform's local z:
  // "move as a UI rectangle", in the parent's units.
  static Tween Move(RectTransform& rect, const Vector3& to, float duration);
};

}  // namespace reach
