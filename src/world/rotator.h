#pragma once
// Turns its object about the world yaw by a quarter or half turn over 2 s.
// The busy flag goes up with a turn's first tween update (not when it is
// asked for) and down with any turn's completion; the +90 turn ignores it.

#include "engine/core/component.h"

namespace reach::game {

class Rotator : public Component {
 public:
  static constexpr float kTurnSeconds = 2.0f;

  bool DebugRotatePositive = false;  // next frame: RotateObjectPositive90, then cleared
  bool DebugRotateNegative = false;  // next frame: RotateObjectNegative90, then cleared

  void RotateObjectPositive90();  // always starts, even over a running turn
  void RotateObjectNegative90();  // ignored while rotating
  void RotateObjectPositive180();
  void RotateObjectNegative180();

  bool IsRotating() const { return isRotating; }

  void Update() override;

  static void Reflect(TypeBuilder<Rotator>& t);

 private:
  // From the reported yaw to yaw + degrees; the value is not wrapped.
  void Turn(float degrees);

  bool isRotating = false;
};

}  // namespace reach::game
