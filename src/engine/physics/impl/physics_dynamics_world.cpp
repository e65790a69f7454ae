#include "engine/physics/impl/physics_dynamics_world.h"

#include <algorithm>

namespace reach {
namespace {

// Bullet puts static bodies to sleep when they are added, and nothing wakes
// one (waking skips static objects unless forced, and the engine never
// forces one): Bullet's walks pass over them without a change.
bool Skipped(const btCollisionObject& o) {
  return o.isStaticObject() && o.getActivationState() == ISLAND_SLEEPING;
}

}  // namespace

void PhysicsDynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  stale_ = true;
  // Room for every object, taken as they are added, not at the next step.
  const size_t count = static_cast<size_t>(m_collisionObjects.size());
  if (walked_.capacity() < count) walked_.reserve(std::max(count, walked_.capacity() * 2));
}

void PhysicsDynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  btDiscreteDynamicsWorld::removeCollisionObject(object);
  stale_ = true;
}

void PhysicsDynamicsWorld::removeRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::removeRigidBody(body);
  stale_ = true;
}

void PhysicsDynamicsWorld::Refresh() {
  if (!stale_) return;
  stale_ = false;
  walked_.clear();
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!Skipped(*o)) {
      walked_.push_back({o, i});
      continue;
    }
    // As a step of Bullet's own leaves a static object.
    o->setIslandTag(-1);
    o->setCompanionId(-2);
    o->setHitFraction(1);
  }
}

void PhysicsDynamicsWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  Refresh();
  // In the array's order: a bound that moves may add pairs at once.
  for (const Walked& w : walked_)
    if (w.object->isActive()) updateSingleAabb(w.object);
}

void PhysicsDynamicsWorld::saveKinematicState(btScalar dt) {
  Refresh();
  for (const Walked& w : walked_) {
    btRigidBody* body = btRigidBody::upcast(w.object);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(dt);
  }
}

void PhysicsDynamicsWorld::calculateSimulationIslands() {
  Refresh();
  btSimulationIslandManager& islands = *getSimulationIslandManager();
  btUnionFind& unions = islands.getUnionFind();

  // btSimulationIslandManager::updateActivationState over the walked objects.
  int index = 0;
  for (const Walked& w : walked_) {
    btCollisionObject* o = w.object;
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(1);
  }
  islands.initUnionFind(index);
  islands.findUnions(getDispatcher(), this);

  // As btDiscreteDynamicsWorld: speculative contacts and constraints join islands too.
  auto unite = [&](const btCollisionObject* a, const btCollisionObject* b) {
    if (a && !a->isStaticOrKinematicObject() && b && !b->isStaticOrKinematicObject())
      unions.unite(a->getIslandTag(), b->getIslandTag());
  };
  for (int i = 0; i < m_predictiveManifolds.size(); ++i)
    unite(m_predictiveManifolds[i]->getBody0(), m_predictiveManifolds[i]->getBody1());
  for (int i = 0; i < m_constraints.size(); ++i)
    if (m_constraints[i]->isEnabled())
      unite(&m_constraints[i]->getRigidBodyA(), &m_constraints[i]->getRigidBodyB());

  // btSimulationIslandManager::storeIslandActivationState over them.
  index = 0;
  for (const Walked& w : walked_) {
    btCollisionObject* o = w.object;
    if (!o->isStaticOrKinematicObject()) {
      o->setIslandTag(unions.find(index));
      unions.getElement(index).m_sz = w.index;
      o->setCompanionId(-1);
      ++index;
    } else {
      o->setIslandTag(-1);
      o->setCompanionId(-2);
    }
  }
}

}  // namespace reach
