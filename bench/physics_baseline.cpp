/*
 * Runs a plain Bullet world behind an opaque Impl. The Add methods append a shape and a body to
 * two parallel lists and return the position, which later calls take unchecked as their handle.
 * Nothing is removed before destruction, so a handle stays valid. Placing or pushing a body takes
 * full effect with the next Step, while sweeps and rays query the world at once and move nothing.
 */
#include "physics_baseline.h"

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace reach {
namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

struct PhysicsBaseline::Impl {
  Impl() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Refreshes the bounds of active bodies only, so sleeping and static ones add no such work to
    // a step.
    world.setForceUpdateAllAabbs(false);
  }
  // The world holds raw pointers, and the body list is destroyed before it, so the bodies must
  // leave the world first.
  ~Impl() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }

  // Mass zero makes a body static in Bullet, so mass counts only for Dynamic. Bullet scales spin
  // by (1 - damping)^dt: a damping of 1 - e^-0.05, about 0.049, leaves e^-0.05 after one second.
  int Add(std::unique_ptr<btCollisionShape> shape, const Vector3& center, Kind kind, float mass) {
    const bool dynamic = kind == Kind::Dynamic;
    btVector3 inertia(0, 0, 0);
    if (dynamic) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(dynamic ? mass : 0, nullptr, shape.get(),
                                                  inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), ToBt(center));
    info.m_friction = 0.6f;
    // The engine's default drag (none) and angular drag (0.05 per second).
    if (dynamic) info.m_angularDamping = 1 - std::exp(-0.05f);
    auto body = std::make_unique<btRigidBody>(info);
    // Or-ed in to keep the static flag that zero mass set. Overlaps are still found, but push
    // nothing.
    if (kind == Kind::Trigger)
      body->setCollisionFlags(body->getCollisionFlags() |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addRigidBody(body.get());
    shapes.push_back(std::move(shape));
    bodies.push_back(std::move(body));
    return static_cast<int>(bodies.size()) - 1;
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Declared before the bodies, so that it outlives the bodies pointing into it.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

PhysicsBaseline::PhysicsBaseline() : impl_(std::make_unique<Impl>()) {}
PhysicsBaseline::~PhysicsBaseline() = default;

int PhysicsBaseline::AddBox(const Vector3& center, const Vector3& half_extents, Kind kind,
                            float mass) {
  return impl_->Add(std::make_unique<btBoxShape>(ToBt(half_extents)), center, kind, mass);
}

int PhysicsBaseline::AddSphere(const Vector3& center, float radius, Kind kind, float mass) {
  return impl_->Add(std::make_unique<btSphereShape>(radius), center, kind, mass);
}

int PhysicsBaseline::AddCapsule(const Vector3& center, float radius, float height) {
  // Bullet's capsule height leaves out the caps: radius 0.5 and height 2 give a middle part of 1.
  auto shape = std::make_unique<btCapsuleShape>(radius, height - 2 * radius);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
  info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), ToBt(center));
  auto body = std::make_unique<btRigidBody>(info);
  body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  // Staying active keeps its bounds refreshed after each move.
  body->setActivationState(DISABLE_DEACTIVATION);
  // Meets triggers and static geometry, as the engine's controller does.
  impl_->world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter,
                            btBroadphaseProxy::AllFilter);
  impl_->shapes.push_back(std::move(shape));
  impl_->bodies.push_back(std::move(body));
  return static_cast<int>(impl_->bodies.size()) - 1;
}

void PhysicsBaseline::ApplyImpulse(int body, const Vector3& impulse) {
  btRigidBody& b = *impl_->bodies[body];
  b.applyCentralImpulse(ToBt(impulse));
  // A sleeping body would otherwise keep the new velocity without moving.
  b.activate(true);
}

void PhysicsBaseline::MoveKinematic(int body, const Vector3& center) {
  btRigidBody& b = *impl_->bodies[body];
  b.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
}

bool PhysicsBaseline::SweepCapsule(int body, const Vector3& from, const Vector3& to) {
  const btRigidBody& b = *impl_->bodies[body];
  const auto* capsule = static_cast<const btCapsuleShape*>(b.getCollisionShape());
  // Twice the half height is again the middle part, so the cast matches the body's shape. The body
  // must come from AddCapsule, as the cast above is unchecked.
  btCapsuleShape cast(capsule->getRadius(), 2 * capsule->getHalfHeight());
  // Not against itself, as the engine's controller sweeps.
  struct NotMe final : btCollisionWorld::ClosestConvexResultCallback {
    NotMe(const btCollisionObject* me, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), me(me) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return proxy->m_clientObject != me && ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* me;
  } cb(&b, ToBt(from), ToBt(to));
  impl_->world.convexSweepTest(&cast, btTransform(btQuaternion::getIdentity(), ToBt(from)),
                               btTransform(btQuaternion::getIdentity(), ToBt(to)), cb);
  return cb.hasHit();
}

bool PhysicsBaseline::Raycast(const Vector3& origin, const Vector3& unit_direction,
                              float max_distance) {
  const btVector3 from = ToBt(origin);
  // The direction must have length 1: with length 2, a max_distance of 10 would reach 20.
  const btVector3 to = ToBt(origin + unit_direction * max_distance);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  impl_->world.rayTest(from, to, cb);
  return cb.hasHit();
}

// Zero substeps makes Bullet advance once by exactly dt, with no fixed-step accumulator.
void PhysicsBaseline::Step(float dt) { impl_->world.stepSimulation(dt, 0); }

}  // namespace reach
