#pragma once
// Canvases and canvas groups.
//
// A Canvas on an object that has no canvas above it is a screen-space overlay:
// its rectangle is the whole screen, in units of its reference resolution
// when it scales with the screen. Canvases draw in ascending sortingOrder
// (ties in hierarchy order), each over the ones before. A canvas below
// another canvas is laid out as an ordinary rectangle of the outer one.
//
// A CanvasGroup fades and gates a subtree: groups nested inside each other
// multiply their alpha and AND their interactable and blocksRaycasts flags,
// up to and including the first group that ignores its parents. A disabled
// group has no effect.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ui_revision.h"
#include "engine/ui/ui_rect.h"

namespace reach {

class Input;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Component {
 public:
  int sortingOrder() const { return sorting_order_; }
  void SetSortingOrder(int order) {
    sorting_order_ = order;
    ui_detail::LayoutInputChanged();
  }
  CanvasScaleMode uiScaleMode() const { return scale_mode_; }
  void SetUiScaleMode(CanvasScaleMode mode) {
    scale_mode_ = mode;
    ui_detail::LayoutInputChanged();
  }
  const Vector2& referenceResolution() const { return reference_resolution_; }
  void SetReferenceResolution(Vector2 r) {
    reference_resolution_ = r;
    ui_detail::LayoutInputChanged();
  }
  // 0 matches the width, 1 the height; values between blend logarithmically.
  float matchWidthOrHeight() const { return match_width_or_height_; }
  void SetMatchWidthOrHeight(float m) {
    match_width_or_height_ = Clamp01(m);
    ui_detail::LayoutInputChanged();
  }
  // Used as is in ConstantPixelSize mode.
  void SetScaleFactor(float f) {
    scale_factor_ = f;
    ui_detail::LayoutInputChanged();
  }

  // Screen pixels per canvas unit for a screen of `width` x `height` pixels.
  float ScaleFactorFor(int width, int height) const;
  float scaleFactor() const;  // for the current world's screen
  // The screen rectangle as a layout frame (pivot at the screen centre).
  UIFrame ScreenFrame(const Input& input) const;
  // No Canvas on any ancestor.
  bool isRootCanvas() const;

  static void Reflect(TypeBuilder<Canvas>& t);

 private:
  int sorting_order_ = 0;
  CanvasScaleMode scale_mode_ = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 reference_resolution_{1920, 1080};
  float match_width_or_height_ = 0.5f;
  float scale_factor_ = 1;
};

class CanvasGroup final : public Component {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) {
    alpha_ = Clamp01(a);
    ui_detail::LayoutInputChanged();
  }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) {
    interactable_ = on;
    ui_detail::LayoutInputChanged();
  }
  bool blocksRaycasts() const { return blocks_raycasts_; }
  void SetBlocksRaycasts(bool on) {
    blocks_raycasts_ = on;
    ui_detail::LayoutInputChanged();
  }
  bool ignoreParentGroups() const { return ignore_parent_groups_; }
  void SetIgnoreParentGroups(bool on) {
    ignore_parent_groups_ = on;
    ui_detail::LayoutInputChanged();
  }

  static void Reflect(TypeBuilder<CanvasGroup>& t);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocks_raycasts_ = true;
  bool ignore_parent_groups_ = false;
};

// What the canvas groups on an object and its ancestors allow.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  // Folds in one more group (one level further from the object).
  void Combine(const CanvasGroup& group) {
    alpha *= group.alpha();
    interactable = interactable && group.interactable();
    blocksRaycasts = blocksRaycasts && group.blocksRaycasts();
  }
};

// Walks from `go` up to the first group that ignores its parents. O(depth).
GroupState CombinedGroupState(const GameObject& go);

}  // namespace reach

REACH_ENUM(reach::CanvasScaleMode, {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
