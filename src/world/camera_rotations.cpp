/*
 * Starts one looping yaw tween and leaves the motion to it, with no per-frame code here.
 */
#include "world/camera_rotations.h"

#include "engine/core/transform.h"
#include "engine/core/tween.h"

namespace reach::game {

void CameraRotations::Start() {
  Tween::RotateY(transform(), kYaw, kLegSeconds).SetLoopPingPong(kLegs);
}

void CameraRotations::Reflect(TypeBuilder<CameraRotations>&) {}

}  // namespace reach::game
