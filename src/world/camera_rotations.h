#pragma once
// A slow sweep: at start the object's yaw tweens to 60 degrees (the nearest
// equivalent of it) over 8 s and back, for 1998 legs (about 4.4 hours).

#include "engine/core/component.h"

namespace reach::game {

class CameraRotations : public Component {
 public:
  static constexpr float kYaw = 60.0f;
  static constexpr float kLegSeconds = 8.0f;
  static constexpr int kLegs = 1998;

  void Start() override;

  static void Reflect(TypeBuilder<CameraRotations>& t);
};

}  // namespace reach::game
