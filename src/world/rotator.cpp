/*
 * Turns an object by tweening its yaw. The public methods, and the debug flags through them, end
 * in Turn, whose tween raises isRotating at each step and lowers it on completion.
 */
#include "world/rotator.h"

#include "engine/core/transform.h"
#include "engine/core/tween.h"

namespace reach::game {

void Rotator::Turn(float degrees) {
  // Read once, at the call. From 350 a +90 turn runs to 440; wrapping the end to 80 would send the
  // tween backwards.
  const float from = transform().eulerAngles().y;
  Tween::Value(*this, from, from + degrees, kTurnSeconds, [this](float yaw) {
    isRotating = true;
    // Read afresh at each step, so a tilt changed by other code during the turn is kept.
    const Vector3 e = transform().eulerAngles();
    transform().SetEulerAngles({e.x, yaw, e.z});
  }).OnComplete([this] { isRotating = false; });
}

void Rotator::RotateObjectPositive90() { Turn(90); }

void Rotator::RotateObjectNegative90() {
  if (isRotating) return;
  Turn(-90);
}

void Rotator::RotateObjectPositive180() {
  if (isRotating) return;
  Turn(180);
}

void Rotator::RotateObjectNegative180() {
  if (isRotating) return;
  Turn(-180);
}

void Rotator::Update() {
  if (DebugRotatePositive) {
    RotateObjectPositive90();
    DebugRotatePositive = false;
  }
  if (DebugRotateNegative) {
    RotateObjectNegative90();
    // Cleared even if the turn was refused, so a request made while rotating is dropped, not
    // queued.
    DebugRotateNegative = false;
  }
}

void Rotator::Reflect(TypeBuilder<Rotator>& t) {
  t.Field("DebugRotatePositive", &Rotator::DebugRotatePositive)
      .Field("DebugRotateNegative", &Rotator::DebugRotateNegative)
      .Method("RotateObjectPositive90", &Rotator::RotateObjectPositive90)
      .Method("RotateObjectNegative90", &Rotator::RotateObjectNegative90)
      .Method("RotateObjectPositive180", &Rotator::RotateObjectPositive180)
      .Method("RotateObjectNegative180", &Rotator::RotateObjectNegative180);
}

}  // namespace reach::game
