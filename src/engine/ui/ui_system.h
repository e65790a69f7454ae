#pragma once
// The UI system of a World: lays out the canvases, keeps the draw list and
// turns the primary pointer into button clicks.
//
// At step 1 of every frame, after input: when anything a layout reads changed
// since the last one (engine/core/ui_revision.h: rectangles, UI Transforms,
// canvases, groups, graphics, buttons, the activity of UI components) or the
// screen changed size, every root canvas is laid out (the Transforms of UI
// objects follow their rectangles) and the draw list is rebuilt; then
// scripted clicks queued since the last frame run, then the pointer's press
// and release are hit-tested against the draw list's rectangles. So onClick listeners run at step
// 1, before the fixed steps and Update of that frame.
//
// Hit testing takes the topmost graphic under the pointer that is a raycast
// target: canvases in drawing order, within a canvas later siblings and
// children over parents. Inactive objects and disabled graphics are not hit;
// a graphic under a canvas group that does not block raycasts is not hit
// either, so the pointer reaches what lies beneath; a group with alpha 0 that
// still blocks raycasts does stop it. The graphic hit passes the pointer to
// the nearest enabled Button on its object or above it.
//
// A click is a press and a release over the same button, which must be
// interactable (its own flag and its groups') at the release. When the
// pointer goes down and up within one frame, both are taken at the pointer's
// last position in that frame.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world_system.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"
#include "engine/ui/ui_rect.h"

namespace reach {

class GameObject;
class Transform;

// One graphic to draw, in drawing order.
struct UIDrawItem {
  Ref<Graphic> graphic;
  Rect screen_rect;       // screen pixels, origin bottom-left
  Color color;            // the graphic's colour, times group alpha and button tint
  Ref<Button> button;     // takes the pointer when this graphic is hit; may be empty
  int sorting_order = 0;  // of its canvas
  bool raycast = false;   // takes pointer hits
};

class UISystem final : public WorldSystem {
 public:
  // Lays out every root canvas and rebuilds the draw list. Runs at step 1;
  // call it to hit-test UI built in code before the next frame.
  void UpdateLayout();
  // As of the last layout, back to front. Changes made later in the frame
  // (tweens, LateUpdate) show after the next layout: a front end lays out
  // again just before it draws.
  const std::vector<UIDrawItem>& drawList() const { return items_; }
  // The topmost item taking hits at a screen point (last layout), or null.
  const UIDrawItem* Raycast(Vector2 screen_point) const;

  // A scripted click: raises onClick when the button is active and enabled,
  // interactable with its groups, and its groups block raycasts (it could be
  // reached). Whether it lies under other graphics is not considered.
  // Returns whether onClick was raised.
  bool Click(Button& button);
  // Clicks the Button on the object at an absolute path; false, with an
  // engine diagnostic, when the path names no object with a Button.
  bool ClickAt(std::string_view path);
  // ClickAt at step 1 of the next frame (input scripts).
  void QueueClick(std::string path);
  // Paths queued by QueueClick for the next frame (a recorder of play reads them).
  const std::vector<std::string>& queuedClicks() const { return queued_clicks_; }

  // The button pressed and not yet released, or null.
  Button* pressedButton() const { return pressed_.get(); }

  void OnComponentAdded(Component& c) override;
  void OnComponentEnabled(Component& c) override;
  void OnComponentDisabled(Component& c) override;
  void OnComponentDestroyed(Component& c) override;
  void BeginFrame() override;
  // The UI keeps working while the game is paused: everything under a canvas.
  bool RunsWhilePaused(const GameObject& go) const override;

 private:
  struct Context {
    GroupState groups;
    Button* button = nullptr;  // nearest enabled button above
    bool button_interactable = false;
    int sorting_order = 0;
    bool visible = true;  // active in the hierarchy
  };

  static void Attach(RectTransform& rt, Component& c);
  // Whether adding, enabling, disabling or destroying `c` changes the layout.
  static bool IsLayoutInput(const Component& c);
  void PlaceCanvas(Canvas& canvas);
  void LayoutCanvas(Canvas& canvas);
  void VisitNode(GameObject& go, RectTransform* rt, const UIFrame& frame, Context ctx);
  void VisitChildren(const Transform& parent, const UIFrame& frame, const Context& ctx);
  void HandlePointer();
  void Press(Vector2 point);
  void Release(Vector2 point);
  bool HierarchyBefore(const Transform& a, const Transform& b) const;

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Canvas*> sorted_;  // scratch of UpdateLayout
  std::vector<UIDrawItem> items_;
  std::vector<std::string> queued_clicks_, running_clicks_;
  Ref<Button> pressed_;
  uint64_t laid_out_revision_ = 0;
  int laid_out_width_ = -1, laid_out_height_ = -1;
};

}  // namespace reach
