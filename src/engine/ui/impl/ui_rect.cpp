/*
 * Computes where UI rectangles lie from their anchors, pivot and size, and keeps each Transform in
 * step with the result. FrameIn and ComputeFrame only calculate, climbing through ParentFrame to
 * the root canvas, while Place also writes the Transform. Place remembers the local position,
 * reference point and parent it used, so that anchoredPosition can tell when the Transform was
 * moved from outside. Setters run TakeCurrentPlace, change a field, then call Replace, in that
 * order.
 */
#include "engine/ui/ui_rect.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/ui_canvas.h"

namespace reach {

void Rect::Reflect(TypeBuilder<Rect>& t) {
  t.Field("x", &Rect::x);
  t.Field("y", &Rect::y);
  t.Field("width", &Rect::width);
  t.Field("height", &Rect::height);
}

// A negative scale swaps the corners, so they are sorted again. Pivot (100, 100), scale (-1, 1)
// and rect {0, 0, 50, 20} give {50, 100, 50, 20}.
Rect UIFrame::ScreenRect() const {
  const Vector2 a = pivot_screen + scale * rect.min();
  const Vector2 b = pivot_screen + scale * rect.max();
  const Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

RectTransform* FindRectTransform(const GameObject& go) {
  // Runs per UI node per frame: compare the registered type (one pointer)
  // rather than casting; RectTransform is final, so the type is exact.
  static const TypeInfo* const type = &Registry::Instance().Ensure<RectTransform>();
  for (const auto& c : go.components())
    if (c->type_info() == type) return static_cast<RectTransform*>(c.get());
  return nullptr;
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchor_min_);
  t.Field("anchorMax", &RectTransform::anchor_max_);
  t.Field("anchoredPosition", &RectTransform::anchored_position_);
  t.Field("sizeDelta", &RectTransform::size_delta_);
  t.Field("pivot", &RectTransform::pivot_);
}

// The reference is the pivot's place between the anchors, in parent units; own is relative to the
// pivot. In a parent {-960, -540, 1920, 1080}, anchors (0, 0) to (1, 1), sizeDelta (-100, -100)
// and pivot 0.5 give reference (0, 0) and own {-910, -490, 1820, 980}.
void RectTransform::Resolve(const Rect& parent_rect, Vector2* reference, Rect* own) const {
  const Vector2 lo = parent_rect.min() + parent_rect.size() * anchor_min_;
  const Vector2 hi = parent_rect.min() + parent_rect.size() * anchor_max_;
  const Vector2 size = (hi - lo) + size_delta_;
  *reference = lo + (hi - lo) * pivot_;
  *own = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

UIFrame RectTransform::FrameIn(const UIFrame& parent, Vector2 anchored) const {
  Vector2 reference;
  UIFrame f;
  Resolve(parent.rect, &reference, &f.rect);
  const Vector3& s = transform().localScale();
  f.pivot_screen = parent.pivot_screen + parent.scale * (reference + anchored);
  f.scale = parent.scale * Vector2(s.x, s.y);
  return f;
}

Canvas* RectTransform::canvas() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    Canvas* c = t->gameObject().GetComponent<Canvas>();
    if (c && c->isRootCanvas()) return c;
  }
  return nullptr;
}

// Recurses with ComputeFrame, one parent at a time, until a root canvas supplies the screen frame
// or the chain runs out.
UIFrame RectTransform::ParentFrame() const {
  const Transform* p = transform().parent();
  if (!p) return UIFrame{};
  if (const RectTransform* rt = FindRectTransform(p->gameObject())) return rt->ComputeFrame();
  if (const Canvas* c = p->gameObject().GetComponent<Canvas>(); c && c->isRootCanvas())
    return c->ScreenFrame(world().input());
  return UIFrame{};  // not under a canvas: laid out in a zero rect at the origin
}

UIFrame RectTransform::ComputeFrame() const {
  if (const Canvas* c = canvas_.get(); c && c->isRootCanvas())
    return c->ScreenFrame(world().input());
  return FrameIn(ParentFrame(), anchoredPosition());
}

Rect RectTransform::rect() const { return ComputeFrame().rect; }

// Until the first Place, the stored value stands. After that, a changed local x or y overrides it:
// placed at 120 from reference 100, the value is 20, and moving the Transform to 150 makes it 50.
Vector2 RectTransform::anchoredPosition() const {
  if (!placed_) return anchored_position_;
  const Transform& t = transform();
  const Vector3& local = t.localPosition();
  if (local.x == placed_local_.x && local.y == placed_local_.y) return anchored_position_;
  // Moved through the Transform since the last layout: the move counts.
  const Transform* parent = t.parent();
  if ((parent ? parent->handle() : ObjectHandle{}) == placed_parent_)
    return Vector2(local) - placed_reference_;
  // Re-parented keeping its world place: measure against the new parent.
  Vector2 reference;
  Rect own;
  Resolve(ParentFrame().rect, &reference, &own);
  return Vector2(local) - reference;
}

Vector3 RectTransform::anchoredPosition3D() const {
  return Vector3(anchoredPosition(), transform().localPosition().z);
}

// Reads the anchored position before the placed_ fields are overwritten, as it depends on them.
// When the parent is resized, the reference moves and the anchored offset stays. Local z is kept.
UIFrame RectTransform::Place(const UIFrame& parent) {
  const Vector2 anchored = anchoredPosition();
  anchored_position_ = anchored;
  Vector2 reference;
  UIFrame f;
  Resolve(parent.rect, &reference, &f.rect);
  Transform& t = transform();
  Vector3 local = t.localPosition();
  local.x = reference.x + anchored.x;
  local.y = reference.y + anchored.y;
  if (local != t.localPosition()) t.SetLocalPosition(local);
  placed_local_ = local;
  placed_reference_ = reference;
  placed_parent_ = t.parent() ? t.parent()->handle() : ObjectHandle{};
  placed_ = true;
  const Vector3& s = t.localScale();
  f.pivot_screen = parent.pivot_screen + parent.scale * Vector2(local);
  f.scale = parent.scale * Vector2(s.x, s.y);
  return f;
}

// Stores any outside move before a setter changes the anchors it is measured by. Refreshing
// placed_local_ also makes the anchoredPosition call inside Place return the stored value; with a
// stale one, the value from SetAnchoredPosition would be lost to the Transform's.
void RectTransform::TakeCurrentPlace() {
  // Every setter starts here.
  ui_detail::LayoutInputChanged();
  anchored_position_ = anchoredPosition();
  placed_local_ = transform().localPosition();
  placed_parent_ = transform().parent() ? transform().parent()->handle() : ObjectHandle{};
}

// The rectangle of a root canvas follows the screen through UISystem, not its anchors.
void RectTransform::Replace() {
  if (const Canvas* c = canvas_.get(); c && c->isRootCanvas()) return;
  Place(ParentFrame());
}

void RectTransform::SetAnchorMin(Vector2 v) {
  TakeCurrentPlace();
  anchor_min_ = v;
  Replace();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  TakeCurrentPlace();
  anchor_max_ = v;
  Replace();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  TakeCurrentPlace();
  anchor_min_ = min;
  anchor_max_ = max;
  Replace();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  TakeCurrentPlace();
  size_delta_ = v;
  Replace();
}
// With both anchors at one point the pivot stays put and the rectangle shifts around it: a 200x50
// rect going from pivot (0, 0) to (1, 1) changes its origin from (0, 0) to (-200, -50).
void RectTransform::SetPivot(Vector2 v) {
  TakeCurrentPlace();
  pivot_ = v;
  Replace();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  TakeCurrentPlace();
  anchored_position_ = v;
  Replace();
}
void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
  TakeCurrentPlace();
  anchored_position_ = Vector2(v);
  Transform& t = transform();
  const Vector3& local = t.localPosition();
  // Anchors have no z, so it goes straight to the Transform; Place then leaves it alone.
  t.SetLocalPosition({local.x, local.y, v.z});
  placed_local_ = t.localPosition();
  Replace();
}

}  // namespace reach
