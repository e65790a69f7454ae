#include "player/first_person_controller.h"

namespace reach::game {

void FirstPersonController::Reflect(TypeBuilder<FirstPersonController>& t) {
  t.Field("m_JumpSpeed", &FirstPersonController::m_JumpSpeed)
      .Field("m_StickToGroundForce", &FirstPersonController::m_StickToGroundForce)
      .Field("m_GravityMultiplier", &FirstPersonController::m_GravityMultiplier)
      .Method("Jump", &FirstPersonController::Jump);
}

REACH_REGISTER(FirstPersonController);

}  // namespace reach::game
