/*
 * Exposes a button's fields to reflection and works out its interactable state and tint from its
 * own flags and the canvas groups on and above its object.
 */
#include "engine/ui/ui_button.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphics.h"

namespace reach {

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("onClick", &Button::on_click_);
  t.Field("interactable", &Button::interactable_);
  t.Field("transition", &Button::transition_);
  t.Field("targetGraphic", &Button::target_graphic_);
  t.Field("normalColor", &Button::normal_color_);
  t.Field("pressedColor", &Button::pressed_color_);
  t.Field("disabledColor", &Button::disabled_color_);
}

bool Button::IsInteractable() const {
  return interactable_ && CombinedGroupState(gameObject()).interactable;
}

Color Button::CurrentTint() const { return TintFor(IsInteractable()); }

// The caller supplies the interactable state, so layout can pass what it gathered on its way down.
// Disabled wins over pressed.
Color Button::TintFor(bool interactable) const {
  if (transition_ != ButtonTransition::ColorTint) return Color{};
  if (!interactable) return disabled_color_;
  return pressed_ ? pressed_color_ : normal_color_;
}

}  // namespace reach
