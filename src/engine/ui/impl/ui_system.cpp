/*
 * Lays out canvases into a flat list of draw items and turns pointer input and queued paths into
 * button clicks. BeginFrame rebuilds the list when the layout revision or screen size has changed,
 * then runs queued clicks, then the pointer. The list is in draw order, and hit testing reads it
 * backwards. Component events keep the canvas list and the references cached on each RectTransform
 * current, and layout relies on both. A press is remembered in pressed_ until its release or the
 * next press.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <array>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace reach {

// After input (step 1 runs systems in priority order); UI comes late so that
// other input consumers see the same frame state.

namespace {

Color Multiply(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// With no target set, the button tints a graphic on its own object. VisitNode asks this only about
// the nearest enabled button, so a target elsewhere in the tree is not tinted.
bool IsTintTarget(const Button& button, const Graphic& graphic) {
  if (button.transition() != ButtonTransition::ColorTint) return false;
  if (button.targetGraphic().handle().IsNull())
    return &graphic.gameObject() == &button.gameObject();
  return button.targetGraphic().handle() == graphic.handle();
}

}  // namespace

// ---- component bookkeeping ----

void UISystem::Attach(RectTransform& rt, Component& c) {
  // The first component of each kind keeps the slot. Graphic needs a dynamic_cast because Image,
  // RawImage and Text derive from it; the other three are final, so an exact type match is enough.
  if (auto* graphic = dynamic_cast<Graphic*>(&c)) {
    if (!rt.graphic_) rt.graphic_ = graphic;
  } else if (typeid(c) == typeid(CanvasGroup)) {
    if (!rt.group_) rt.group_ = static_cast<CanvasGroup*>(&c);
  } else if (typeid(c) == typeid(Button)) {
    if (!rt.button_) rt.button_ = static_cast<Button*>(&c);
  } else if (typeid(c) == typeid(Canvas)) {
    if (!rt.canvas_) rt.canvas_ = static_cast<Canvas*>(&c);
  }
}

bool UISystem::IsLayoutInput(const Component& c) {
  const std::type_info& type = typeid(c);
  // A Transform counts only once OnComponentAdded has flagged it, so moving ordinary objects does
  // not force a new layout.
  if (type == typeid(Transform)) return static_cast<const Transform&>(c).layoutInput();
  return type == typeid(RectTransform) || type == typeid(Canvas) || type == typeid(CanvasGroup) ||
         type == typeid(Button) || dynamic_cast<const Graphic*>(&c) != nullptr;
}

void UISystem::OnComponentAdded(Component& c) {
  const std::type_info& type = typeid(c);
  if (type == typeid(Transform)) return;
  GameObject& go = c.gameObject();
  if (type == typeid(RectTransform) || type == typeid(Canvas)) go.transform().SetLayoutInput();
  if (IsLayoutInput(c)) ui_detail::LayoutInputChanged();
  if (type == typeid(RectTransform)) {
    auto& rt = static_cast<RectTransform&>(c);
    // Components may arrive in either order: a new RectTransform collects those already there, and
    // later ones attach themselves to it below.
    for (const auto& other : go.components()) Attach(rt, *other);
    return;
  }
  // Nested canvases are listed too, as re-parenting can make them roots; UpdateLayout filters on
  // each run.
  if (type == typeid(Canvas)) canvases_.emplace_back(static_cast<Canvas*>(&c));
  if (RectTransform* rt = FindRectTransform(go)) Attach(*rt, c);
}

void UISystem::OnComponentEnabled(Component& c) {
  if (IsLayoutInput(c)) ui_detail::LayoutInputChanged();
  // Place a canvas at once, so world positions of its UI are screen pixels
  // even before the first layout.
  if (typeid(c) != typeid(Canvas)) return;
  auto& canvas = static_cast<Canvas&>(c);
  if (canvas.isRootCanvas()) PlaceCanvas(canvas);
}

void UISystem::OnComponentDisabled(Component& c) {
  if (IsLayoutInput(c)) ui_detail::LayoutInputChanged();
}

void UISystem::OnComponentDestroyed(Component& c) {
  if (IsLayoutInput(c)) ui_detail::LayoutInputChanged();
  const std::type_info& type = typeid(c);
  // The cached references sit on the RectTransform itself, so there is nothing to clear when it
  // goes.
  if (type == typeid(Transform) || type == typeid(RectTransform)) return;
  const ObjectHandle h = c.handle();
  if (type == typeid(Canvas))
    std::erase_if(canvases_, [h](const Ref<Canvas>& r) { return r.handle() == h; });
  RectTransform* rt = FindRectTransform(c.gameObject());
  if (!rt) return;
  // If the one that goes was the cached one, another of its kind may take over.
  bool rescan = false;
  auto forget = [&](auto& cached) {
    if (cached.handle() != h) return;
    cached.Reset();
    rescan = true;
  };
  forget(rt->graphic_);
  forget(rt->group_);
  forget(rt->button_);
  forget(rt->canvas_);
  if (!rescan) return;
  // The component being destroyed may still be in the list, so it is skipped; otherwise it could
  // be cached again.
  for (const auto& other : c.gameObject().components())
    if (other.get() != &c) Attach(*rt, *other);
}

// ---- layout ----

void UISystem::PlaceCanvas(Canvas& canvas) {
  // Position and scale are written only when they differ, and z position is kept.
  const UIFrame frame = canvas.ScreenFrame(world().input());
  Transform& t = canvas.transform();
  const Vector3 p = t.position();
  if (p.x != frame.pivot_screen.x || p.y != frame.pivot_screen.y)
    t.SetPosition({frame.pivot_screen.x, frame.pivot_screen.y, p.z});
  const Vector3 scale(frame.scale.x, frame.scale.y, frame.scale.x);
  if (t.localScale() != scale) t.SetLocalScale(scale);
  if (RectTransform* rt = FindRectTransform(canvas.gameObject())) {
    // Readers of the canvas's own rectangle see the screen.
    rt->anchor_min_ = rt->anchor_max_ = {0, 0};
    rt->pivot_ = {0.5f, 0.5f};
    // With both anchors at one point, Resolve takes the size from sizeDelta alone, so this is the
    // full screen in canvas units. The fields are set directly because the setters would report
    // new layout input.
    rt->size_delta_ = frame.rect.size();
  }
}

// Orders by depth-first position, parents before children. For A/B/C and A/D the shared A is
// passed, then B and D are compared by sibling index. Equal inputs give false, as std::sort
// requires.
bool UISystem::HierarchyBefore(const Transform& a, const Transform& b) const {
  constexpr int kMaxDepth = 64;
  std::array<const Transform*, kMaxDepth> ca, cb;
  auto chain = [](const Transform& t, std::array<const Transform*, kMaxDepth>& out) {
    int n = 0;
    for (const Transform* p = &t; p; p = p->parent()) {
      if (n == kMaxDepth) return -1;
      out[n++] = p;
    }
    return n;
  };
  const int na = chain(a, ca), nb = chain(b, cb);
  // A path of more than 64 Transforms does not fit the arrays, so sequence numbers decide instead.
  if (na < 0 || nb < 0) return a.sequence() < b.sequence();
  // Walk down from the roots to where the two paths part.
  int i = na - 1, j = nb - 1;
  while (i >= 0 && j >= 0 && ca[i] == cb[j]) --i, --j;
  if (i < 0 || j < 0) return i < 0 && j >= 0;  // an ancestor comes first
  return ca[i]->GetSiblingIndex() < cb[j]->GetSiblingIndex();
}

void UISystem::UpdateLayout() {
  // Its own writes (canvas places, Transforms following their rectangles)
  // are its output, not new input.
  ++ui_detail::g_layout_quiet;
  items_.clear();
  sorted_.clear();
  for (const Ref<Canvas>& ref : canvases_)
    if (Canvas* c = ref.get(); c && c->isRootCanvas()) sorted_.push_back(c);
  std::sort(sorted_.begin(), sorted_.end(), [this](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
    return HierarchyBefore(a->transform(), b->transform());
  });
  for (Canvas* c : sorted_) LayoutCanvas(*c);
  // These are raw pointers, and a canvas may be destroyed before the next layout.
  sorted_.clear();
  --ui_detail::g_layout_quiet;
  // BeginFrame compares against these three values to decide whether the list is still current.
  laid_out_revision_ = ui_detail::g_layout_revision;
  laid_out_width_ = world().input().screenWidth();
  laid_out_height_ = world().input().screenHeight();
}

void UISystem::LayoutCanvas(Canvas& canvas) {
  PlaceCanvas(canvas);
  Context ctx;
  ctx.sorting_order = canvas.sortingOrder();
  // Hidden canvases are still laid out, so their Transforms stay in step.
  ctx.visible = canvas.isActiveAndEnabled();
  GameObject& go = canvas.gameObject();
  // The canvas's own object enters with the screen frame instead of going through Place, so its
  // anchors do not move it.
  VisitNode(go, FindRectTransform(go), canvas.ScreenFrame(world().input()), ctx);
}

// Adds this node's graphic before visiting its children, so children draw over their parent.
// Context is passed by value: what a node changes reaches its subtree but not its siblings. The
// group is folded in before the button, which needs the combined interactable flag, and the button
// before the graphic, which needs its tint.
void UISystem::VisitNode(GameObject& go, RectTransform* rt, const UIFrame& frame, Context ctx) {
  ctx.visible = ctx.visible && go.activeInHierarchy();
  if (ctx.visible) {
    Graphic* graphic;
    CanvasGroup* group;
    Button* button;
    if (rt) {
      graphic = rt->graphic_.get();
      group = rt->group_.get();
      button = rt->button_.get();
    } else {  // only a canvas object may lack a RectTransform
      graphic = go.GetComponent<Graphic>();
      group = go.GetComponent<CanvasGroup>();
      button = go.GetComponent<Button>();
    }
    if (group && group->enabled()) {
      // Dropping the inherited state first gives the same rule as the upward walk: alpha 0.5
      // inside 0.5 yields 0.25, or 0.5 when the inner group ignores its parents.
      if (group->ignoreParentGroups()) ctx.groups = GroupState{};
      ctx.groups.Combine(*group);
    }
    // A disabled button leaves the one above in charge, so that one receives the clicks.
    if (button && button->enabled()) {
      ctx.button = button;
      ctx.button_interactable = button->interactable() && ctx.groups.interactable;
    }
    if (graphic && graphic->enabled()) {
      UIDrawItem item;
      item.graphic = graphic;
      item.screen_rect = frame.ScreenRect();
      Color color = graphic->color();
      if (ctx.button && IsTintTarget(*ctx.button, *graphic))
        color = Multiply(color, ctx.button->TintFor(ctx.button_interactable));
      // Graphic alpha 0.8, a disabled tint of 0.5 and group alpha 0.5 end up as 0.2.
      color.a *= ctx.groups.alpha;
      item.color = color;
      item.button = ctx.button;
      item.sorting_order = ctx.sorting_order;
      item.raycast = graphic->raycastTarget() && ctx.groups.blocksRaycasts;
      items_.push_back(item);
    }
  }
  // Runs for hidden nodes too: they add no items, but Transforms below them still get placed.
  VisitChildren(go.transform(), frame, ctx);
}

void UISystem::VisitChildren(const Transform& parent, const UIFrame& frame, const Context& ctx) {
  for (Transform* child : parent.children()) {
    GameObject& go = child->gameObject();
    RectTransform* rt = FindRectTransform(go);
    if (!rt) continue;  // not a UI object: neither it nor its subtree is laid out
    // The child must be placed first, since its own children are measured against the frame this
    // returns.
    const UIFrame child_frame = rt->Place(frame);
    VisitNode(go, rt, child_frame, ctx);
  }
}

// Goes from the last drawn item to the first, so the topmost hit wins. A graphic without a button
// can win as well, and then blocks buttons beneath it. The pointer returned is into items_ and is
// valid only until the next layout.
const UIDrawItem* UISystem::Raycast(Vector2 point) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (!it->raycast || !it->screen_rect.Contains(point)) continue;
    // Listeners may have hidden or destroyed it since the layout.
    const Graphic* g = it->graphic.get();
    if (g && g->isActiveAndEnabled()) return &*it;
  }
  return nullptr;
}

// ---- clicks ----

bool UISystem::Click(Button& button) {
  if (!button.isActiveAndEnabled() || !button.interactable()) return false;
  const GroupState groups = CombinedGroupState(button.gameObject());
  if (!groups.interactable || !groups.blocksRaycasts) return false;
  button.onClick().Invoke();
  return true;
}

// Returns true only if the click went through. A missing button is logged as an error, a button
// that cannot be clicked now only as information.
bool UISystem::ClickAt(std::string_view path) {
  GameObject* go = world().FindByPath(path);
  Button* button = go ? go->GetComponent<Button>() : nullptr;
  if (!button) {
    Log::EngineError("UI click: no button at " + std::string(path));
    return false;
  }
  if (Click(*button)) return true;
  Log::EngineInfo("UI click: button at " + std::string(path) + " is not clickable");
  return false;
}

// The path is looked up when the click runs, so the object need not exist yet.
void UISystem::QueueClick(std::string path) { queued_clicks_.push_back(std::move(path)); }

bool UISystem::RunsWhilePaused(const GameObject& go) const {
  return go.GetComponentInParent<Canvas>() != nullptr;
}

// Layout comes first so that the pointer is tested against current rectangles. The clicks run
// before the pointer, and their listeners may change the UI without a new layout in between, which
// is why Raycast and Release check live state again.
void UISystem::BeginFrame() {
  const Input& in = world().input();
  if (laid_out_revision_ != ui_detail::g_layout_revision || laid_out_width_ != in.screenWidth() ||
      laid_out_height_ != in.screenHeight())
    UpdateLayout();
  if (!queued_clicks_.empty()) {
    // Clicks queued by listeners wait for the next frame.
    running_clicks_.swap(queued_clicks_);
    for (const std::string& path : running_clicks_) ClickAt(path);
    running_clicks_.clear();
  }
  HandlePointer();
}

void UISystem::HandlePointer() {
  const Input& in = world().input();
  const bool down = in.GetMouseButtonDown(0);
  const bool up = in.GetMouseButtonUp(0);
  if (!down && !up) return;
  const Vector2 p = in.mousePosition();
  if (down && up) {
    // Both in one frame: still held means the release came first.
    if (in.GetMouseButton(0)) {
      // Ends a press from an earlier frame; the new press then stays pending until a later
      // release.
      Release(p);
      Press(p);
    } else {
      // A full tap within one frame, so it can still click.
      Press(p);
      Release(p);
    }
  } else if (down) {
    Press(p);
  } else {
    Release(p);
  }
}

void UISystem::Press(Vector2 point) {
  // A press whose release never arrived would otherwise leave its button drawn as pressed.
  if (Button* old = pressed_.get()) old->pressed_ = false;
  const UIDrawItem* hit = Raycast(point);
  Button* button = hit ? hit->button.get() : nullptr;
  pressed_ = button;
  if (button) button->pressed_ = true;
  ui_detail::LayoutInputChanged();  // the pressed tint
}

// Clicks only if the press and release hit the same button, though the graphics hit may differ,
// such as its label and then its background. The pressed state is cleared before any early return
// and before listeners run.
void UISystem::Release(Vector2 point) {
  Button* pressed = pressed_.get();
  pressed_.Reset();
  if (!pressed) return;
  pressed->pressed_ = false;
  ui_detail::LayoutInputChanged();
  const UIDrawItem* hit = Raycast(point);
  if (!hit || hit->button.get() != pressed) return;  // released somewhere else
  // The hit comes from the last layout, so the button's state is checked again here.
  if (!pressed->isActiveAndEnabled() || !pressed->IsInteractable()) return;
  pressed->onClick().Invoke();
}

}  // namespace reach
