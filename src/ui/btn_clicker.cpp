/*
 * Delays a button's event until its animation has ended. Start wires the Button on the same object
 * to one of two handlers; the handler sets isAnimating and starts a tween, whose completion clears
 * the flag and raises the matching list.
 */
#include "ui/btn_clicker.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"

#include "ui/pulse.h"

namespace reach::game {

void btnClicker::Start() {
  Button* button = GetComponent<Button>();
  if (!button) return;  // nothing to press
  if (useToggle) {
    button->onClick().AddListener(*this, [this] { OnTogglePressed(); });
  } else {
    button->onClick().AddListener(*this, [this] { OnClickPressed(); });
  }
}

void btnClicker::OnClickPressed() {
  if (isAnimating) return;
  isAnimating = true;
  // The tween lives on the transform, which may outlive this component.
  Pulse(transform()).OnComplete([self = Ref<btnClicker>(this)] {
    if (!self) return;
    // Cleared before the list is raised, so a listener can already start another press.
    self->isAnimating = false;
    self->onClick.Invoke();
  });
}

void btnClicker::OnTogglePressed() {
  if (isAnimating) return;
  const bool was_on = isOn;
  // The state flips at the press, while the event waits for the tween: from off, isOn is true at
  // once, the scale goes to 1.2, and then OnActive is raised.
  isOn = !isOn;
  isAnimating = true;
  if (was_on) {
    Tween::Scale(transform(), {1, 1, 1}, 0.1f).OnComplete([self = Ref<btnClicker>(this)] {
      if (!self) return;
      self->isAnimating = false;
      self->OnDeactive.Invoke();
    });
  } else {
    // A toggled-on button stays enlarged until it is toggled off.
    Tween::Scale(transform(), {1.2f, 1.2f, 1.2f}, 0.1f).OnComplete([self = Ref<btnClicker>(this)] {
      if (!self) return;
      self->isAnimating = false;
      self->OnActive.Invoke();
    });
  }
}

void btnClicker::Reflect(TypeBuilder<btnClicker>& t) {
  t.Field("onClick", &btnClicker::onClick)
      .Field("useToggle", &btnClicker::useToggle)
      .Field("OnActive", &btnClicker::OnActive)
      .Field("OnDeactive", &btnClicker::OnDeactive)
      .Method("OnClickPressed", &btnClicker::OnClickPressed)
      .Method("OnTogglePressed", &btnClicker::OnTogglePressed);
}

}  // namespace reach::game
