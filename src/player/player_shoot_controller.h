#pragma once
// The player's two hands: fires them on request (scene controls, debug flags,
// keys H and G) and redraws both lines at the end of every frame.

#include "engine/core/component.h"

#include "player/shooter.h"

namespace reach::game {

class PlayerShootController : public Component {
 public:
  Shooter Left;   // the blue hand
  Shooter Right;  // the red hand

  PlayerShootController();

  void Shoot_Blue_Hand();
  void Shoot_Red_Hand();

  void Awake() override;
  void Update() override;
  // After tweens and after the hand grab's pinning (see the execution order
  // note in hand_grapper.cpp).
  void LateUpdate() override;

  static void Reflect(TypeBuilder<PlayerShootController>& t);
};

}  // namespace reach::game
