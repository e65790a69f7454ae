#pragma once
// Tool components for test content and bug reports, not for the game: they
// switch scenes, write log lines and echo input, so scenarios can drive the
// engine through `reach run` without game code.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace reach {

// Logs `message` (if any) and loads the scene at `buildIndex`, `delay`
// seconds of game time after it starts. Content may also call Switch.
class SceneSwitcher : public Component {
 public:
  int build_index = 0;
  float delay = 0;
  std::string message;

  void Start() override;
  void Switch();

  static void Reflect(TypeBuilder<SceneSwitcher>& t);
};

// Logs `onStart` when it starts and `onDestroy` when destroyed (a scene
// unload, for instance); empty texts are not logged. Event lists in content
// can call Log(text) to make a step visible in a run's output.
class DebugLogger : public Component {
 public:
  std::string on_start;
  std::string on_destroy;

  void Start() override;
  void OnDestroy() override;
  // By reference: an event's argument is logged without a copy.
  void Log(const std::string& text);

  static void Reflect(TypeBuilder<DebugLogger>& t);
};

// Logs each frame's input edges: "key down H", "pointer up 0 at 10 20",
// "touch 1 began at 5 5", "touch 1 ended at 9 5", "joystick 0 1",
// "joystick released".
class InputEcho : public Component {
 public:
  void Update() override;

 private:
  Vector2 joystick_{0, 0};
  bool joystick_pressed_ = false;
};

}  // namespace reach
