// The character controller's capsule in the simulation: kept in place
// between Moves, swept and pushed out of geometry during them, and its
// touches remembered for the step's contacts.

#include "engine/physics/impl/physics_bullet.h"

namespace reach {
namespace {

using physics_detail::SameDimensions;
using physics_detail::SamePose;

}  // namespace

// Closest-hit collector for SweepController's convexSweepTest. It keeps the sweep's displacement
// so that addSingleResult can drop surfaces the capsule isn't moving into, and leaves the choice
// of blocking colliders to ControllerBlockedBy.
struct PhysicsWorld::Impl::SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const Impl& impl, const PhysicsRecord& self, const btVector3& from,
                const btVector3& to)
      : ClosestConvexResultCallback(from, to), impl(impl), self(self), dir(to - from) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return impl.ControllerBlockedBy(self, impl.RecordOf(proxy));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normal_in_world) override {
    // The displacement is in world space, so a normal given in the hit object's space is rotated
    // first. A level move over a floor gives a dot product of 0 and is dropped; returning the
    // unchanged closest fraction lets the sweep go on looking for farther hits.
    const btVector3 n =
        normal_in_world
            ? result.m_hitNormalLocal
            : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // Surfaces the motion leaves or slides along don't stop it.
    if (n.dot(dir) >= -1e-6f * dir.length()) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(result, normal_in_world);
  }
  const Impl& impl;
  const PhysicsRecord& self;
  btVector3 dir;
};

struct PhysicsWorld::Impl::PenetrationCallback final : btCollisionWorld::ContactResultCallback {
  PenetrationCallback(const Impl& impl, const PhysicsRecord& self) : impl(impl), self(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysicsRecord& other = impl.RecordOf(proxy);
    // Dynamic bodies never push the controller out, whatever ControllerBlockedBy says of them.
    return other.kind != BodyKind::Dynamic && impl.ControllerBlockedBy(self, other);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float d = cp.getDistance();
    // Distance is negative while shapes overlap. Since deepest starts at 0, merely close contacts
    // are ignored and only the deepest overlap is kept.
    if (d < deepest) {
      deepest = d;
      // Bullet's normal points from B towards A, so it is flipped when the controller is B. The
      // stored normal then always points the way the controller must move to get out.
      const bool self_is_0 = w0->getCollisionObject() == self.body.get();
      normal = self_is_0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0;
  }
  const Impl& impl;
  const PhysicsRecord& self;
  float deepest = 0;
  btVector3 normal{0, 0, 0};
};

bool PhysicsWorld::PrepareController(CharacterController& cc, ColliderShape& shape) {
  if (!cc.isActiveAndEnabled()) return false;
  impl_->BuildPending();
  const int32_t slot = PhysicsAccess::Slot(cc);
  if (slot < 0) return false;
  PhysicsRecord& r = impl_->records[slot];
  const ColliderShape s = cc.worldShape();
  // Changed dimensions or a missing body need a full build, while a pose change alone takes the
  // cheaper MoveRecord.
  if (!SameDimensions(s, r.shape) || !r.body) {
    impl_->Build(slot);
  } else if (!SamePose(s, r.shape)) {
    impl_->MoveRecord(slot, s);
  }
  // Build can leave the record without a body; callers must not sweep or depenetrate after a false
  // return.
  if (!r.body) return false;
  r.moved = true;
  shape = r.shape;
  return true;
}

bool PhysicsWorld::SweepController(const CharacterController& cc, const ColliderShape& shape,
                                   const Vector3& from, const Vector3& to, ControllerHit& hit) {
  const float length = glm::length(to - from);
  // Also keeps the divisions by length below away from zero.
  if (length < 1e-7f) return false;
  const PhysicsRecord& self = impl_->records[PhysicsAccess::Slot(cc)];
  // Bullet takes the height between the cap centres, without the radii: half_height 0.5 and radius
  // 0.5 pass 1 for a capsule 2 tall.
  btCapsuleShape capsule(shape.radius, 2 * shape.half_height);
  const btVector3 bt_from = ToBt(from), bt_to = ToBt(to);
  Impl::SweepCallback cb(*impl_, self, bt_from, bt_to);
  impl_->world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), bt_from),
                               btTransform(btQuaternion::getIdentity(), bt_to), cb);
  if (!cb.hasHit()) return false;
  hit.point = FromBt(cb.m_hitPointWorld);
  const Vector3 n = FromBt(cb.m_hitNormalWorld);
  const float n_len = glm::length(n);
  hit.normal = n_len > 1e-12f ? n / n_len : (from - to) / length;
  // The fraction runs from 0 to 1 along the path, so 0.25 of a 2 unit sweep is 0.5.
  hit.distance = cb.m_closestHitFraction * length;
  hit.slot = cb.m_hitCollisionObject->getUserIndex();
  return true;
}

Vector3 PhysicsWorld::Depenetrate(const CharacterController& cc, const ColliderShape& shape,
                                  const Vector3& center) {
  (void)shape;
  const PhysicsRecord& self = impl_->records[PhysicsAccess::Slot(cc)];
  btRigidBody& body = *self.body;
  Vector3 c = center;
  // Each pass resolves only the deepest overlap, which may push the capsule into another collider,
  // as in a corner; hence the repeats, capped at four.
  for (int iteration = 0; iteration < 4; ++iteration) {
    body.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(c)));
    Impl::PenetrationCallback cb(*impl_, self);
    impl_->world.contactTest(&body, cb);
    if (cb.deepest > -1e-4f) break;
    // Moves slightly past the surface: a depth of 0.03 shifts the centre by 0.0301.
    c += FromBt(cb.normal) * (-cb.deepest + 1e-4f);
  }
  // The last pass may have moved c after the body was placed, so the body is set once more to
  // match the returned centre.
  body.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(c)));
  return c;
}

void PhysicsWorld::PlaceController(const CharacterController& cc, const Vector3& center) {
  const int32_t slot = PhysicsAccess::Slot(cc);
  if (slot < 0) return;
  PhysicsRecord& r = impl_->records[slot];
  if (!r.body) return;
  r.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  // The world doesn't refresh all bounds by itself, so the broadphase is told of the move here.
  impl_->world.updateSingleAabb(r.body.get());
  // Storing the present pose keeps the next SamePose check from taking this move for a new one.
  r.shape = cc.worldShape();
}

void PhysicsWorld::RecordControllerHit(const CharacterController& cc, const ControllerHit& hit) {
  const int32_t slot = PhysicsAccess::Slot(cc);
  if (slot < 0 || hit.slot < 0) return;
  PhysicsRecord& r = impl_->records[slot];
  for (const SweepContact& h : r.hits)
    if (h.slot == hit.slot) return;  // the first touch of a step counts
  r.hits.push_back({hit.slot, impl_->records[hit.slot].id, hit.point, hit.normal});
}

}  // namespace reach
