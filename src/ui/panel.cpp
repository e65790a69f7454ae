/*
 * Scales the panel between 0 and 1, with activation tied to the tweens' start and end. Showing
 * also starts the timer that lets Update turn a click into a hide.
 */
#include "ui/panel.h"

#include "engine/core/tween.h"
#include "engine/core/world.h"

namespace reach::game {

void Panel::Fade_Out() {
  // The tweens live on the transform, which may outlive this component.
  Tween::Scale(transform(), {1, 1, 1}, 0.1f)
      .OnStart([self = Ref<Panel>(this)] {
        if (self) self->gameObject().SetActive(true);
      })
      .OnComplete([self = Ref<Panel>(this)] {
        // The check keeps a second show from starting another timer while one is running.
        if (self && !self->IsInvoking()) self->Invoke("InvokeClick", 2.0f);
      });
}

void Panel::Fade_In() {
  Tween::Scale(transform(), {0, 0, 0}, 0.1f).OnComplete([self = Ref<Panel>(this)] {
    // Deactivated only once the shrink is done, so that it can be seen.
    if (self) self->gameObject().SetActive(false);
  });
}

void Panel::InvokeClick() { clickEnabled = true; }

void Panel::Update() {
  if (!noClicking && clickEnabled && world().input().GetMouseButtonDown(0)) Fade_In();
}

void Panel::Reflect(TypeBuilder<Panel>& t) {
  t.Field("noClicking", &Panel::noClicking)
      .Method("Fade_Out", &Panel::Fade_Out)
      .Method("Fade_In", &Panel::Fade_In)
      .Method("InvokeClick", &Panel::InvokeClick);
}

}  // namespace reach::game
