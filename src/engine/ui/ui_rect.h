#pragma once
// UI rectangle layout. A RectTransform sits beside an object's Transform and
// places it inside its parent's rectangle:
//
//   anchor rect  = parent rect spans at anchorMin .. anchorMax (0..1 of the parent)
//   size         = anchor rect size + sizeDelta
//   pivot point  = the anchor rect point at `pivot`, plus anchoredPosition
//   own rect     = size around the pivot point, pivot (0..1 of the own size)
//
// Units are the canvas's (reference-resolution pixels); the Transform's
// localScale scales the rectangle and its children. UI rectangles are axis
// aligned: rotation plays no part in layout or hit testing.
//
// The layout writes the Transform's local position (x, y) so that world
// positions of UI objects are screen pixels; a Transform moved by other code
// (SetPosition, a move tween) is taken into anchoredPosition on the next read
// or layout, so both views agree. Before its first layout the rectangle's own
// values win (a scene's anchoredPosition over its Transform's position).

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace reach {

class Button;
class Canvas;
class CanvasGroup;
class Graphic;

// An axis-aligned rectangle: x, y is the minimum corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included, as a pointer exactly on a border still hits.
  bool Contains(Vector2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;

  static void Reflect(TypeBuilder<Rect>& t);
};

// Placement of one rectangle in screen pixels: where its pivot lands, the
// accumulated scale, and its own rect relative to the pivot in its own units.
struct UIFrame {
  Vector2 pivot_screen{0, 0};
  Vector2 scale{1, 1};
  Rect rect;  // relative to the pivot, own units

  // The own rect in screen pixels.
  Rect ScreenRect() const;
};

class RectTransform final : public Component {
 public:
  const Vector2& anchorMin() const { return anchor_min_; }
  const Vector2& anchorMax() const { return anchor_max_; }
  const Vector2& sizeDelta() const { return size_delta_; }
  const Vector2& pivot() const { return pivot_; }
  // Pivot offset from the anchor reference point, in the parent's units.
  Vector2 anchoredPosition() const;
  // anchoredPosition with the Transform's local z.
  Vector3 anchoredPosition3D() const;

  // Setters take effect on the Transform at once (one walk up the parents).
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetSizeDelta(Vector2 v);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetAnchoredPosition3D(const Vector3& v);

  // Own rectangle relative to the pivot, in own units (walks up the parents).
  Rect rect() const;
  // Placement in screen pixels (walks up to the canvas).
  UIFrame ComputeFrame() const;
  Rect GetWorldRect() const { return ComputeFrame().ScreenRect(); }
  // The canvas this rectangle is laid out in: the nearest root canvas above
  // it (or on its own object); null when it is not under one.
  Canvas* canvas() const;

  // Lays this rectangle out in `parent` (its parent's frame): writes the
  // Transform's local position and returns its own frame. Used by the UI
  // system's per-frame pass.
  UIFrame Place(const UIFrame& parent);

  static void Reflect(TypeBuilder<RectTransform>& t);

 private:
  friend class UISystem;
  // Anchor reference point and own rect inside `parent_rect` (parent units).
  void Resolve(const Rect& parent_rect, Vector2* reference, Rect* own) const;
  UIFrame FrameIn(const UIFrame& parent, Vector2 anchored) const;
  UIFrame ParentFrame() const;
  // Settles a pending Transform move into anchoredPosition before a setter.
  void TakeCurrentPlace();
  void Replace();  // re-places the Transform after a setter

  Vector2 anchor_min_{0.5f, 0.5f};
  Vector2 anchor_max_{0.5f, 0.5f};
  Vector2 anchored_position_{0, 0};
  Vector2 size_delta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};

  // What the layout last wrote, to notice moves made through the Transform.
  Vector3 placed_local_{0, 0, 0};
  Vector2 placed_reference_{0, 0};
  ObjectHandle placed_parent_;
  bool placed_ = false;

  // Components on the same object, kept by the UI system so its per-frame
  // pass needs no type searches.
  Ref<Graphic> graphic_;
  Ref<CanvasGroup> group_;
  Ref<Button> button_;
  Ref<Canvas> canvas_;
};

// The RectTransform on an object, or null (no type search: compares exact types).
RectTransform* FindRectTransform(const GameObject& go);

}  // namespace reach
