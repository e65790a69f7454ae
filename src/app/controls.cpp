/*
 * Translates gamepad buttons into the keys the game reads, and decides whether a mouse click may
 * be captured for the view. The first changes the given input's bindings; the second just queries
 * the world.
 */
#include "app/controls.h"

#include "engine/ads/ad_sdk.h"
#include "engine/core/world.h"
#include "engine/input/joystick.h"
#include "engine/ui/ui_system.h"

namespace reach::app {

void BindGameControls(Input& input) {
  struct Binding {
    GamepadButton button;
    KeyCode key;
  };
  // Several buttons may share one key, as each row is bound by its own call.
  static constexpr Binding kBindings[] = {
      {GamepadButton::A, KeyCode::Space},
      {GamepadButton::B, KeyCode::C},
      {GamepadButton::Y, KeyCode::R},
      {GamepadButton::LeftShoulder, kBlueHandKey},
      {GamepadButton::LeftTrigger, kBlueHandKey},
      {GamepadButton::RightShoulder, kRedHandKey},
      {GamepadButton::RightTrigger, kRedHandKey},
      {GamepadButton::Start, KeyCode::Escape},
      {GamepadButton::Back, KeyCode::Escape},
  };
  for (const Binding& b : kBindings) input.BindGamepadButton(b.button, b.key);
}

bool ClickCapturesMouse(const World& world, Vector2 point) {
  if (world.paused()) return false;
  // A world without the advert or UI system skips that test.
  if (const auto* ads = world.GetSystem<AdSdk>(); ads && ads->ShownFullscreen()) return false;
  if (const auto* ui = world.GetSystem<UISystem>(); ui && ui->Raycast(point)) return false;
  // Only the level has a walking stick; the menus have no view to turn.
  return world.FindObjectOfType<Joystick>() != nullptr;
}

}  // namespace reach::app
