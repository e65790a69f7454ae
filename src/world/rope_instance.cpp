/*
 * Moves its object to the first contact point when it collides with an object carrying kBanderTag.
 */
#include "world/rope_instance.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

namespace reach::game {

void RopeInstance::OnCollisionEnter(const Collision& collision) {
  // GetContact(0) needs at least one contact, hence the count test.
  if (collision.transform().gameObject().tag() != kBanderTag || collision.contactCount < 1) return;
  transform().SetPosition(collision.GetContact(0).point);
}

void RopeInstance::Reflect(TypeBuilder<RopeInstance>&) {}

}  // namespace reach::game
