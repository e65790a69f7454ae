#pragma once
// Walks and jumps the player from the on-screen joystick. The level session
// disables it while it places the player; while disabled the player can't move.

#include "platform/component.h"

namespace reach::game {

class FirstPersonController : public Component {
 public:
  float m_JumpSpeed = 10;
  float m_StickToGroundForce = 10;
  float m_GravityMultiplier = 2;

  // The scene's jump control: the next grounded physics step jumps.
  void Jump() { jumpRequested = true; }

  static void Reflect(TypeBuilder<FirstPersonController>& t);

 private:
  bool jumpRequested = false;
};

}  // namespace reach::game
