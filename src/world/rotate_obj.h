#pragma once
// Spins its object about its own local z axis at a constant 25 degrees a second.

#include "engine/core/component.h"

namespace reach::game {

class rotateObj : public Component {
 public:
  static constexpr float kDegreesPerSecond = 25.0f;

  void Update() override;

  static void Reflect(TypeBuilder<rotateObj>& t);
};

}  // namespace reach::game
