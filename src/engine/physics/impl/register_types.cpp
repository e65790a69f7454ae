/*
 * Adds the collider types, Rigidbody and CharacterController to the registry it is given, each
 * under its own class name, and then PhysicsWorld as a world system, all in one call.
 */
#include "engine/physics/register_types.h"

#include "engine/core/registry.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace reach::physics {

void RegisterEngineTypes(Registry& registry) {
  registry.Add<Collider>("Collider");
  registry.Add<BoxCollider>("BoxCollider");
  registry.Add<SphereCollider>("SphereCollider");
  registry.Add<CapsuleCollider>("CapsuleCollider");
  registry.Add<MeshCollider>("MeshCollider");
  registry.Add<Rigidbody>("Rigidbody");
  registry.Add<CharacterController>("CharacterController");
  registry.AddWorldSystem<PhysicsWorld>(10);
}

}  // namespace reach::physics
