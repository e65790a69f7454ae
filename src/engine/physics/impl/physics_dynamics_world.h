#pragma once
// Bullet's discrete dynamics world with its per-step walks over every
// collision object (bounds, kinematic state, simulation islands) kept to the
// objects that are not static: a level's static colliders cost nothing per
// step. The walks visit the same objects in the same order and leave each
// as Bullet's own do, so every result is the same. Engine-internal.

#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace reach {

class PhysicsDynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                          int mask = btBroadphaseProxy::AllFilter ^
                                     btBroadphaseProxy::StaticFilter) override;
  void removeCollisionObject(btCollisionObject* object) override;
  // Bullet's own removes the body past removeCollisionObject.
  void removeRigidBody(btRigidBody* body) override;
  void updateAabbs() override;

 protected:
  void saveKinematicState(btScalar dt) override;
  void calculateSimulationIslands() override;

 private:
  struct Walked {
    btCollisionObject* object;
    int index;  // in the collision object array
  };
  // Rebuilt after objects came or went: Bullet's removal moves the last
  // object into the hole, so the order is the array's own.
  void Refresh();

  std::vector<Walked> walked_;
  bool stale_ = true;
};

}  // namespace reach
