#pragma once
// The game's controls beyond the touch screen, as the keys the game reads:
// a gamepad's buttons are bound to them in every run (window and headless,
// so input scripts drive the same actions), and the window's captured mouse
// fires the hands with the same keys.

#include "engine/core/input.h"

namespace reach {
class World;
}

namespace reach::app {

inline constexpr KeyCode kBlueHandKey = KeyCode::H;
inline constexpr KeyCode kRedHandKey = KeyCode::G;

// A jumps, B crouches, Y lets go, the left shoulder and trigger fire the
// blue hand, the right ones the red hand, Start and Back pause.
void BindGameControls(Input& input);

// Whether a click at `point` (pixels, origin bottom-left) captures the
// window's mouse: it lands on the running level's view, with no pause, no
// advert and no UI under it. Menus keep their pointer.
bool ClickCapturesMouse(const World& world, Vector2 point);

}  // namespace reach::app
