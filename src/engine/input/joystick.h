#pragma once
// The on-screen joystick: a direction with each axis in -1..1 and
// `joypressed` while a finger holds the stick. Read at step 1 of every frame,
// right after input, so FixedUpdate and Update see this frame's value.
//
// Driven by, in this order:
//  - a touch that begins inside its area (a pixel rectangle, or the left half
//    of the screen, leaving the right half to view drags) and is held; the
//    direction is the finger's offset from where it landed over `radius`,
//    with a dead zone;
//  - the input's virtual joystick (input scripts), as given;
//  - a gamepad's left stick, as given;
//  - on desktop, W A S D or the arrow keys (full deflection; diagonals have
//    length 1). Neither pad nor keys set joypressed: no finger holds the stick.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace reach {

class Input;

class Joystick final : public Component {
 public:
  static void Reflect(TypeBuilder<Joystick>& t);

  Vector2 direction() const { return direction_; }
  float Horizontal() const { return direction_.x; }
  float Vertical() const { return direction_.y; }
  bool joypressed() const { return pressed_; }
  // Pixel position the direction is measured from while a finger holds the
  // stick (where it landed, or the area's centre when not floating).
  Vector2 origin() const { return origin_; }

  // x, y, width, height in pixels, origin bottom-left; an empty rectangle
  // means the left half of the screen.
  void SetArea(const Vector4& area) { area_ = area; }
  void SetRadius(float pixels) { radius_ = pixels; }
  // The player's joystick size: a factor on the radius (settings).
  void SetSizeScale(float scale) { size_scale_ = scale; }
  void SetDeadZone(float dead_zone) { dead_zone_ = dead_zone; }
  // Whether screen point `p` is on the stick's area.
  bool Contains(const Input& input, Vector2 p) const;

  // Step 1 (the engine calls it).
  void Poll(const Input& input);
  void OnDisable() override;

 private:
  Vector2 FromOffset(Vector2 offset) const;
  void Release();

  Vector4 area_{0, 0, 0, 0};
  float radius_ = 120;      // pixels of finger travel for full deflection
  float dead_zone_ = 0.1f;  // fraction of the radius that reads as 0
  bool floating_ = true;    // the stick centres where the finger lands
  bool keyboard_ = true;    // W A S D and arrow keys drive it
  float size_scale_ = 1;

  int finger_ = -1;
  Vector2 origin_{0, 0};
  Vector2 direction_{0, 0};
  bool pressed_ = false;
};

}  // namespace reach
