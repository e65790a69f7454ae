#include "world/camera_rotations.h"

#include "platform/transform.h"
#include "platform/tween.h"

namespace reach::game {

void CameraRotations::Start() {
  Tween::RotateY(transform(), kYaw, kLegSeconds).SetLoopPingPong(kLegs);
}

void CameraRotations::Reflect(TypeBuilder<CameraRotations>&) {}

REACH_REGISTER(CameraRotations);

}  // namespace reach::game
