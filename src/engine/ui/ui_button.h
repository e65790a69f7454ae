#pragma once
// A button: raises onClick when the pointer is pressed and released on it
// (see UISystem), or when a script clicks it. It is hit through the graphics
// on its object and below it; the nearest enabled button above the graphic
// that was hit takes the click.

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/core/ui_revision.h"

namespace reach {

class Graphic;

enum class ButtonTransition { None, ColorTint };

class Button final : public Component {
 public:
  EventList<>& onClick() { return on_click_; }

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) {
    interactable_ = on;
    ui_detail::LayoutInputChanged();
  }
  // Its own flag and every canvas group above it allow interaction.
  bool IsInteractable() const;

  // Colour tint of the target graphic by state (drawing only); without a
  // target graphic, the graphic on the button's own object is tinted.
  ButtonTransition transition() const { return transition_; }
  void SetTransition(ButtonTransition t) {
    transition_ = t;
    ui_detail::LayoutInputChanged();
  }
  const Ref<Graphic>& targetGraphic() const { return target_graphic_; }
  void SetTargetGraphic(Ref<Graphic> g) {
    target_graphic_ = g;
    ui_detail::LayoutInputChanged();
  }
  void SetTintColors(const Color& normal, const Color& pressed, const Color& disabled) {
    normal_color_ = normal;
    pressed_color_ = pressed;
    disabled_color_ = disabled;
    ui_detail::LayoutInputChanged();
  }
  // Multiplier for the target graphic's colour now: disabled when not
  // interactable, pressed while the pointer holds it, else normal.
  Color CurrentTint() const;
  bool isPressed() const { return pressed_; }

  static void Reflect(TypeBuilder<Button>& t);

 private:
  friend class UISystem;
  Color TintFor(bool interactable) const;

  EventList<> on_click_;
  bool interactable_ = true;
  ButtonTransition transition_ = ButtonTransition::ColorTint;
  Ref<Graphic> target_graphic_;
  Color normal_color_{1, 1, 1, 1};
  Color pressed_color_{0.78f, 0.78f, 0.78f, 1};
  Color disabled_color_{0.78f, 0.78f, 0.78f, 0.5f};
  bool pressed_ = false;  // set by the UI system between press and release
};

}  // namespace reach

REACH_ENUM(reach::ButtonTransition, {{"None", 0}, {"ColorTint", 1}});
