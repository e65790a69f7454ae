// The physics world system: follows colliders and bodies through their
// life, syncs them with their transforms before each step, steps, and
// writes the dynamic bodies back after it.

#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/impl/physics_bullet.h"

namespace reach {
namespace {

using physics_detail::SameDimensions;
using physics_detail::SamePose;

constexpr size_t kMaxDebugLines = 4096;
// Static colliders whose settings are checked per step, besides their pose.
constexpr int32_t kAuditPerStep = 64;

}  // namespace

PhysicsWorld::Impl::Impl() {
  world.setGravity(btVector3(0, -9.81f, 0));
  // Static colliders only change their bounds when the sync moves them.
  world.setForceUpdateAllAabbs(false);
  filter.impl = this;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  debug_lines.reserve(256);
  ray_stack.reserve(128);
  // Lists that grow in play, sized for a level at once (no allocation in a
  // steady frame the first time a level does something).
  free_slots.reserve(64);
  dirty.reserve(64);
  dirty_scratch.reserve(64);
  begins.reserve(64);
  previous.reserve(256);
  current_keys.reserve(256);
}

PhysicsWorld::Impl::~Impl() {
  for (PhysicsRecord& r : records)
    if (r.body) world.removeRigidBody(r.body.get());
  records.clear();
}

// --- before each step ---

void PhysicsWorld::Impl::MoveRecord(int32_t slot, const ColliderShape& s) {
  PhysicsRecord& r = records[slot];
  switch (r.kind) {
    case BodyKind::Static:
      // Code moves it: from now on it is a kinematic body, so the pairs
      // that report for moving colliders report for it too.
      r.promoted = true;
      Build(slot);
      return;
    case BodyKind::Kinematic:
    case BodyKind::Controller:
      r.body->setWorldTransform(PoseOf(s));
      break;
    case BodyKind::Dynamic:
      r.body->setWorldTransform(PoseOf(s));
      r.body->setInterpolationWorldTransform(PoseOf(s));
      r.body->activate(true);
      break;
  }
  r.shape = s;
  world.updateSingleAabb(r.body.get());
}

void PhysicsWorld::Impl::ApplyBodySettings(PhysicsRecord& r) {
  Rigidbody& rb = *r.rigidbody;
  if (rb.isKinematic() != r.kinematic_applied) {
    MarkObjectDirty(*r.object);
    return;
  }
  if (!r.driver) {
    // A kinematic body ignores forces; a dynamic one's other colliders
    // leave them to the collider that carries it.
    if (rb.isKinematic()) {
      Vector3 f, i;
      PhysicsAccess::TakeForces(rb, f, i);
    }
    return;
  }
  if (!r.body) return;
  btRigidBody& b = *r.body;
  if (rb.mass() != r.mass_applied) {
    const float mass = std::max(rb.mass(), kMinMass);
    btVector3 inertia(0, 0, 0);
    r.bt_shape->calculateLocalInertia(mass, inertia);
    b.setMassProps(mass, inertia);
    b.updateInertiaTensor();
    r.mass_applied = rb.mass();
  }
  if (rb.useGravity() != r.gravity_applied) {
    if (rb.useGravity()) {
      b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      b.setGravity(world.getGravity());
    } else {
      b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      b.setGravity(btVector3(0, 0, 0));
    }
    b.activate(true);
    r.gravity_applied = rb.useGravity();
  }
  if (rb.drag() != r.drag_applied || rb.angularDrag() != r.angular_drag_applied) {
    b.setDamping(DampingOf(rb.drag()), DampingOf(rb.angularDrag()));
    r.drag_applied = rb.drag();
    r.angular_drag_applied = rb.angularDrag();
  }
  Vector3 v;
  if (PhysicsAccess::TakeVelocity(rb, v)) {
    b.setLinearVelocity(ToBt(v));
    b.activate(true);
  }
  if (PhysicsAccess::TakeAngularVelocity(rb, v)) {
    b.setAngularVelocity(ToBt(v));
    b.activate(true);
  }
  Vector3 force, impulse;
  PhysicsAccess::TakeForces(rb, force, impulse);
  if (force != Vector3{0, 0, 0}) {
    b.applyCentralForce(ToBt(force));
    b.activate(true);
  }
  if (impulse != Vector3{0, 0, 0}) {
    b.applyCentralImpulse(ToBt(impulse));
    b.activate(true);
  }
}

void PhysicsWorld::Impl::CheckRecord(int32_t slot) {
  PhysicsRecord& r = records[slot];
  if (!r.id || r.dirty) return;
  const ColliderShape s = r.collider->worldShape();
  const bool trigger = !r.controller && r.collider->isTrigger();
  if (!SameDimensions(s, r.shape) || trigger != r.trigger || !r.body) {
    if (r.body || !(s == r.shape)) {
      // A changed shape or trigger flag may change which collider
      // carries the object's body.
      if (r.rigidbody) MarkObjectDirty(*r.object);
      MarkDirty(slot);
    }
    return;
  }
  if (!SamePose(s, r.shape)) MoveRecord(slot, s);
  if (records[slot].rigidbody) ApplyBodySettings(records[slot]);
}

void PhysicsWorld::Impl::SetSync(int32_t slot, Transform* transform, bool fast) {
  SyncEntry& e = sync[slot];
  if (e.transform == transform && e.fast == fast) return;
  if (e.fast && e.transform) e.transform->UnwatchPose();
  if (fast && transform) transform->WatchPose();
  const bool followed = e.transform && !e.fast;
  e = {transform, fast};
  if (followed != (transform && !fast)) followers_stale = true;
}

void PhysicsWorld::Impl::SyncAll(World& w, bool full) {
  BuildPending();
  const int32_t count = static_cast<int32_t>(records.size());
  // Static colliders whose transforms changed since the last step.
  moved_statics.clear();
  w.DrainPoseChanges([this](Transform& t) {
    for (const auto& component : t.gameObject().components())
      if (auto* c = dynamic_cast<Collider*>(component.get())) {
        const int32_t slot = PhysicsAccess::Slot(*c);
        if (slot >= 0 && sync[slot].fast && sync[slot].transform == &t)
          moved_statics.push_back(slot);
      }
  });
  if (full) {
    for (int32_t slot = 0; slot < count; ++slot)
      if (sync[slot].transform) CheckRecord(slot);
  } else {
    if (followers_stale) {
      followers.clear();
      for (int32_t slot = 0; slot < count; ++slot)
        if (sync[slot].transform && !sync[slot].fast) followers.push_back(slot);
      followers_stale = false;
    }
    // In slot order, as a scan of every collider would take them: a moved
    // static is rebuilt as a kinematic body, and the order bodies join in
    // is part of the simulation's result.
    std::sort(moved_statics.begin(), moved_statics.end());
    moved_statics.erase(std::unique(moved_statics.begin(), moved_statics.end()),
                        moved_statics.end());
    size_t m = 0, f = 0;
    while (m < moved_statics.size() || f < followers.size()) {
      const bool take_moved =
          f == followers.size() || (m < moved_statics.size() && moved_statics[m] < followers[f]);
      const int32_t slot = take_moved ? moved_statics[m++] : followers[f++];
      // A check may turn a static into a kinematic body (or back): skip what
      // no longer fits the list it came from.
      if (!sync[slot].transform || sync[slot].fast != take_moved) continue;
      CheckRecord(slot);
    }
    for (int i = 0; i < std::min(kAuditPerStep, count); ++i) {
      const int32_t slot = static_cast<int32_t>(audit_cursor++ % static_cast<size_t>(count));
      if (sync[slot].fast) CheckRecord(slot);
    }
  }
  // Bodies rebuilt here (such as one just made dynamic) take this step's
  // velocities and forces too.
  rebuilt_drivers.clear();
  BuildPending();
  for (int32_t slot : rebuilt_drivers)
    if (records[slot].id && records[slot].driver) ApplyBodySettings(records[slot]);
}

void PhysicsWorld::Impl::PruneMovers() {
  std::erase_if(movers, [this](int32_t slot) {
    PhysicsRecord& r = records[slot];
    if (r.id && (r.driver || r.controller)) return false;
    r.listed = false;
    return true;
  });
}

// --- after each step ---

void PhysicsWorld::Impl::WriteBack() {
  PruneMovers();
  for (int32_t slot : movers) {
    PhysicsRecord& r = records[slot];
    if (!r.driver || !r.body || !r.rigidbody) continue;
    btRigidBody& b = *r.body;
    const bool active = b.isActive();
    PhysicsAccess::WriteBack(*r.rigidbody, FromBt(b.getLinearVelocity()),
                             FromBt(b.getAngularVelocity()), !active);
    if (!active) continue;
    const btTransform& t = b.getWorldTransform();
    const Quaternion rotation = glm::normalize(FromBt(t.getRotation()));
    const Vector3 position = FromBt(t.getOrigin()) - rotation * r.shape.offset;
    r.object->transform().SetPositionAndRotation(position, rotation);
    // Read back through the transform, so the next sync compares like
    // with like and sees only moves made by code.
    r.shape = r.collider->worldShape();
  }
}

void PhysicsWorld::Impl::AddDebugLine(const DebugLine& line) {
  if (debug_lines.size() < kMaxDebugLines) debug_lines.push_back(line);
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnComponentEnabled(Component& c) {
  if (auto* collider = dynamic_cast<Collider*>(&c)) {
    impl_->AddCollider(*collider);
  } else if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
    impl_->MarkObjectDirty(rb->gameObject());
  }
}

void PhysicsWorld::OnComponentDisabled(Component& c) {
  if (auto* collider = dynamic_cast<Collider*>(&c)) {
    impl_->RemoveCollider(*collider);
  } else if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
    impl_->DetachRigidbody(*rb);
  }
}

void PhysicsWorld::OnComponentDestroyed(Component& c) { OnComponentDisabled(c); }

void PhysicsWorld::BeginFrame() { impl_->debug_lines.clear(); }

void PhysicsWorld::FixedStep(float dt) {
  impl_->SyncAll(world(), false);
  // One step of exactly dt: no substeps, no interpolation.
  impl_->world.stepSimulation(dt, 0);
  impl_->WriteBack();
  impl_->ScanContacts();
  impl_->Deliver();
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float max_distance,
                           RaycastHit* hit, LayerMask mask) {
  return impl_->Raycast(origin, direction, max_distance, hit, mask);
}

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(world(), true); }

void PhysicsWorld::OnColliderChanged(Collider& c) {
  const int32_t slot = PhysicsAccess::Slot(c);
  if (slot < 0) return;
  const PhysicsRecord& r = impl_->records[slot];
  if (r.rigidbody) {
    impl_->MarkObjectDirty(*r.object);
  } else {
    impl_->MarkDirty(slot);
  }
}
bool PhysicsWorld::queriesHitTriggers() const { return impl_->queries_hit_triggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool on) { impl_->queries_hit_triggers = on; }
Vector3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& g) {
  impl_->world.setGravity(ToBt(g));
  for (PhysicsRecord& r : impl_->records)
    if (r.body && r.driver) {
      if (r.gravity_applied) r.body->setGravity(ToBt(g));
      r.body->activate(true);
    }
}

const std::vector<DebugLine>& PhysicsWorld::debugLines() const { return impl_->debug_lines; }
void PhysicsWorld::AddDebugLine(const DebugLine& line) { impl_->AddDebugLine(line); }
int PhysicsWorld::bodyCount() const { return impl_->body_count; }

}  // namespace reach
