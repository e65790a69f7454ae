/*
 * Turns touches, scripted input, a gamepad stick and keys into one direction per joystick each
 * frame. A world system keeps handles of the enabled joysticks and has each poll the world's input
 * at the start of the frame. Poll tries the sources in a fixed order, and the first active one
 * decides direction and pressed state. The claimed finger and its origin carry over between frames
 * until that touch ends or the component is disabled.
 */
#include "engine/input/joystick.h"

#include <algorithm>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/impl/joystick_system.h"

namespace reach {
namespace {

// Polls every enabled joystick right after input.
class JoystickSystem final : public WorldSystem {
 public:
  void OnComponentEnabled(Component& c) override {
    if (auto* j = dynamic_cast<Joystick*>(&c)) sticks_.push_back(j->handle());
  }
  void OnComponentDisabled(Component& c) override { Forget(c); }
  void OnComponentDestroyed(Component& c) override { Forget(c); }

  void BeginFrame() override {
    for (ObjectHandle h : sticks_)
      if (auto* j = static_cast<Joystick*>(Object::Resolve(h))) j->Poll(world().input());
  }

 private:
  void Forget(Component& c) {
    if (dynamic_cast<Joystick*>(&c)) std::erase(sticks_, c.handle());
  }

  std::vector<ObjectHandle> sticks_;
};

bool Held(const Input& in, KeyCode a, KeyCode b) { return in.GetKey(a) || in.GetKey(b); }

}  // namespace

void AddJoystickSystem(Registry& registry) { registry.AddWorldSystem<JoystickSystem>(10); }

void Joystick::Reflect(TypeBuilder<Joystick>& t) {
  t.Field("area", &Joystick::area_);
  t.Field("radius", &Joystick::radius_);
  t.Field("deadZone", &Joystick::dead_zone_);
  t.Field("floating", &Joystick::floating_);
  t.Field("keyboard", &Joystick::keyboard_);
}

bool Joystick::Contains(const Input& input, Vector2 p) const {
  if (area_.z <= 0 || area_.w <= 0) return p.x <= static_cast<float>(input.screenWidth() / 2);
  return p.x >= area_.x && p.x < area_.x + area_.z && p.y >= area_.y && p.y < area_.y + area_.w;
}

Vector2 Joystick::FromOffset(Vector2 offset) const {
  Vector2 v = offset / std::max(radius_ * size_scale_, 1.0f);
  float len = glm::length(v);
  if (len > 1) {
    v /= len;
    len = 1;
  }
  const float dz = std::clamp(dead_zone_, 0.0f, 0.99f);
  if (len <= dz) return {0, 0};
  // Rescaled so the response starts at 0 at the dead zone's edge.
  return v * ((len - dz) / (1 - dz) / len);
}

void Joystick::Release() {
  finger_ = -1;
  pressed_ = false;
  direction_ = {0, 0};
}

void Joystick::Poll(const Input& input) {
  const Touch* held = nullptr;
  if (finger_ >= 0) {
    for (const Touch& t : input.touches())
      if (t.fingerId == finger_) held = &t;
    if (!held || held->phase == TouchPhase::Ended || held->phase == TouchPhase::Canceled) {
      held = nullptr;
      finger_ = -1;
    }
  }
  // Also reached when the held finger has just lifted, so a new touch can take over in the same
  // frame.
  if (!held) {
    for (const Touch& t : input.touches())
      if (t.phase == TouchPhase::Began && Contains(input, t.position)) {
        held = &t;
        finger_ = t.fingerId;
        origin_ = floating_ || area_.z <= 0 || area_.w <= 0
                      ? t.position
                      : Vector2(area_.x + area_.z / 2, area_.y + area_.w / 2);
        break;
      }
  }
  if (held) {
    pressed_ = true;
    direction_ = FromOffset(held->position - origin_);
    return;
  }
  if (input.virtualJoystickPressed()) {
    pressed_ = true;
    direction_ = input.virtualJoystick();
    return;
  }
  // A centred pad falls through, so an idle one doesn't block the keys.
  if (const Vector2 pad = input.gamepadStick(GamepadStick::Left); pad != Vector2(0, 0)) {
    pressed_ = false;  // no finger on the stick
    direction_ = pad;
    return;
  }
  pressed_ = false;
  direction_ = {0, 0};
  if (!keyboard_) return;
  Vector2 keys{
      float(Held(input, KeyCode::D, KeyCode::RightArrow)) -
          float(Held(input, KeyCode::A, KeyCode::LeftArrow)),
      float(Held(input, KeyCode::W, KeyCode::UpArrow)) -
          float(Held(input, KeyCode::S, KeyCode::DownArrow)),
  };
  // One axis alone already has length 1, and normalizing (0, 0) would divide by zero.
  if (keys.x != 0 && keys.y != 0) keys = glm::normalize(keys);
  direction_ = keys;
}

// Polling stops while disabled, so the last direction would otherwise stay readable.
void Joystick::OnDisable() { Release(); }

}  // namespace reach
