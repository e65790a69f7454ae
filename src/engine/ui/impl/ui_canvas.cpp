/*
 * Turns the screen size into a canvas's scale and root layout frame, and folds canvas groups into
 * one state. ScreenFrame takes its scale from ScaleFactorFor, and layout below a root canvas
 * starts from that frame. Group state is gathered by walking up the Transform parents on each
 * call; nothing is cached here.
 */
#include "engine/ui/ui_canvas.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace reach {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("sortingOrder", &Canvas::sorting_order_);
  t.Field("uiScaleMode", &Canvas::scale_mode_);
  t.Field("referenceResolution", &Canvas::reference_resolution_);
  t.Field("matchWidthOrHeight", &Canvas::match_width_or_height_);
  t.Field("scaleFactor", &Canvas::scale_factor_);
}

// With a 1920x1080 reference and match 0.5, a 3840x1080 screen gives logs 1 and 0, which blend to
// 0.5 and a scale of about 1.41. Sizes of zero or less yield 1, since the logs need positive
// ratios and ScreenFrame divides by the result.
float Canvas::ScaleFactorFor(int width, int height) const {
  if (scale_mode_ == CanvasScaleMode::ConstantPixelSize)
    return scale_factor_ > 0 ? scale_factor_ : 1;
  if (width <= 0 || height <= 0 || reference_resolution_.x <= 0 || reference_resolution_.y <= 0)
    return 1;
  // Blending in log space keeps a 2x-wide and a 2x-tall screen symmetric.
  const float log_w = std::log2(static_cast<float>(width) / reference_resolution_.x);
  const float log_h = std::log2(static_cast<float>(height) / reference_resolution_.y);
  return std::exp2(Lerp(log_w, log_h, Clamp01(match_width_or_height_)));
}

float Canvas::scaleFactor() const {
  const Input& in = world().input();
  return ScaleFactorFor(in.screenWidth(), in.screenHeight());
}

UIFrame Canvas::ScreenFrame(const Input& input) const {
  const float w = static_cast<float>(input.screenWidth());
  const float h = static_cast<float>(input.screenHeight());
  const float s = ScaleFactorFor(input.screenWidth(), input.screenHeight());
  UIFrame f;
  f.pivot_screen = {w * 0.5f, h * 0.5f};
  f.scale = {s, s};
  // In canvas units around the pivot: 3840x2160 at scale 2 gives {-960, -540, 1920, 1080}.
  f.rect = {-w * 0.5f / s, -h * 0.5f / s, w / s, h / s};
  return f;
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent, so the canvas does not count itself.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha_);
  t.Field("interactable", &CanvasGroup::interactable_);
  t.Field("blocksRaycasts", &CanvasGroup::blocks_raycasts_);
  t.Field("ignoreParentGroups", &CanvasGroup::ignore_parent_groups_);
}

GroupState CombinedGroupState(const GameObject& go) {
  GroupState state;
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
    if (!group || !group->enabled()) continue;
    state.Combine(*group);
    // Tested after Combine, so a group that ignores its parents still counts itself.
    if (group->ignoreParentGroups()) break;
  }
  return state;
}

}  // namespace reach
