/*
 * Small components for trying out a scene: one loads another scene after a delay, one logs fixed
 * or event-supplied text, and one logs key, pointer, touch and joystick input. The first two
 * register fields and methods by name in Reflect, and Invoke relies on those names. InputEcho
 * polls the world's input on every Update and remembers only the last joystick state between
 * frames.
 */
#include "engine/core/debug_components.h"

#include "engine/core/field_format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace reach {
namespace {

std::string At(Vector2 p) { return " at " + FormatFloat(p.x) + " " + FormatFloat(p.y); }

}  // namespace

void SceneSwitcher::Reflect(TypeBuilder<SceneSwitcher>& t) {
  t.Field("buildIndex", &SceneSwitcher::build_index);
  t.Field("delay", &SceneSwitcher::delay);
  t.Field("message", &SceneSwitcher::message);
  t.Method("Switch", &SceneSwitcher::Switch);
}

// The string must match the name registered in Reflect; otherwise Invoke logs an error and the
// scene is not switched.
void SceneSwitcher::Start() { Invoke("Switch", delay); }

void SceneSwitcher::Switch() {
  if (!message.empty()) Log::Info(message);
  world().LoadScene(build_index);
}

void DebugLogger::Reflect(TypeBuilder<DebugLogger>& t) {
  t.Field("onStart", &DebugLogger::on_start);
  t.Field("onDestroy", &DebugLogger::on_destroy);
  t.Method("Log", &DebugLogger::Log);
}

void DebugLogger::Log(const std::string& text) { reach::Log::Info(text); }

void DebugLogger::Start() {
  if (!on_start.empty()) reach::Log::Info(on_start);
}

void DebugLogger::OnDestroy() {
  if (!on_destroy.empty()) reach::Log::Info(on_destroy);
}

void InputEcho::Update() {
  const Input& input = world().input();
  // Starts at 1 to leave out KeyCode::None, which is no key.
  for (size_t k = 1; k < static_cast<size_t>(KeyCode::Count); ++k) {
    const auto key = static_cast<KeyCode>(k);
    if (input.GetKeyDown(key)) Log::Info("key down " + std::string(KeyCodeName(key)));
    if (input.GetKeyUp(key)) Log::Info("key up " + std::string(KeyCodeName(key)));
  }
  for (int b = 0; b < 3; ++b) {
    if (input.GetMouseButtonDown(b))
      Log::Info("pointer down " + std::to_string(b) + At(input.mousePosition()));
    if (input.GetMouseButtonUp(b))
      Log::Info("pointer up " + std::to_string(b) + At(input.mousePosition()));
  }
  for (const Touch& t : input.touches()) {
    if (t.phase == TouchPhase::Began)
      Log::Info("touch " + std::to_string(t.fingerId) + " began" + At(t.position));
    if (t.phase == TouchPhase::Ended)
      Log::Info("touch " + std::to_string(t.fingerId) + " ended" + At(t.position));
  }
  const Vector2 stick = input.virtualJoystick();
  const bool pressed = input.virtualJoystickPressed();
  // The joystick is read as a state with no down or up flags, so it is compared with the last one
  // logged. A stick held still logs once, not on every frame.
  if (stick != joystick_ || pressed != joystick_pressed_) {
    joystick_ = stick;
    joystick_pressed_ = pressed;
    Log::Info(pressed ? "joystick " + FormatFloat(stick.x) + " " + FormatFloat(stick.y)
                      : std::string("joystick released"));
  }
}

}  // namespace reach
