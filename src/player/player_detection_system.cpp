#include "player/player_detection_system.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"

namespace reach::game {

void PlayerDetectionSystem::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("ground")) return;
  // A piece without a body has nothing to drop.
  if (Rigidbody* body = other.attachedRigidbody()) body->SetKinematic(false);
}

void PlayerDetectionSystem::Reflect(TypeBuilder<PlayerDetectionSystem>&) {}

}  // namespace reach::game
