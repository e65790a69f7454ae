#pragma once
// Drops "ground" pieces the player touches: each carries a kinematic rigid
// body that becomes dynamic on contact, so the piece falls under physics.

#include "engine/core/component.h"

namespace reach::game {

class PlayerDetectionSystem : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;

  static void Reflect(TypeBuilder<PlayerDetectionSystem>& t);
};

}  // namespace reach::game
