/*
 * Adds a z rotation scaled by frame time, so the speed doesn't depend on frame rate: 0.02 s gives
 * 0.5 degrees.
 */
#include "world/rotate_obj.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace reach::game {

void rotateObj::Update() {
  transform().Rotate(Vector3{0, 0, kDegreesPerSecond * Time::deltaTime()}, Transform::Space::Self);
}

void rotateObj::Reflect(TypeBuilder<rotateObj>&) {}

}  // namespace reach::game
