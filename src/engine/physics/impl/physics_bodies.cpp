// Records of the colliders in the simulation, and the Bullet bodies and
// shapes built from them.

#include <algorithm>

#include "engine/physics/impl/physics_bullet.h"
#include "engine/render/render_components.h"

namespace reach {
namespace {

constexpr float kFriction = 0.6f;

// Dynamic bodies and colliders marked convex get a convex hull; the rest keep their exact
// triangles in a BVH shape, which Bullet doesn't simulate as a moving dynamic body. Returns false
// when there is nothing to build from.
bool MakeMeshShape(PhysicsRecord& r) {
  const ColliderShape& s = r.shape;
  if (!s.mesh) return false;
  const auto& verts = s.mesh->vertices;
  const int count = static_cast<int>(verts.size());
  auto* mesh_collider = dynamic_cast<MeshCollider*>(r.collider);
  const bool hull = r.kind == BodyKind::Dynamic || (mesh_collider && mesh_collider->convex());
  if (hull) {
    if (count == 0) return false;
    auto shape = std::make_unique<btConvexHullShape>();
    // Scale is baked into the points. Passing false puts off the bounds update, so it runs once
    // after the loop instead of for each point.
    for (const Vector3& p : verts) shape->addPoint(ToBt(p * s.scale), false);
    shape->recalcLocalAabb();
    shape->setMargin(0.01f);
    r.bt_shape = std::move(shape);
    return true;
  }
  // Bullet's triangle array points into these vectors without copying them, so they live in the
  // record and must not change while the shape exists.
  r.mesh_vertices.reserve(verts.size() * 3);
  for (const Vector3& p : verts) {
    const Vector3 q = p * s.scale;
    r.mesh_vertices.insert(r.mesh_vertices.end(), {q.x, q.y, q.z});
  }
  const auto& idx = s.mesh->triangles;
  // An incomplete last triangle is dropped: 7 indices give two triangles. Triangles with an index
  // outside the vertices are skipped, since Bullet would read past the array.
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const int a = idx[i], b = idx[i + 1], c = idx[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    r.mesh_indices.insert(r.mesh_indices.end(), {a, b, c});
  }
  if (r.mesh_indices.empty()) return false;
  r.mesh_interface = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(r.mesh_indices.size() / 3), r.mesh_indices.data(),
      static_cast<int>(3 * sizeof(int)), count, r.mesh_vertices.data(),
      static_cast<int>(3 * sizeof(btScalar)));
  r.bt_shape = std::make_unique<btBvhTriangleMeshShape>(r.mesh_interface.get(), true);
  return true;
}

bool MakeShape(PhysicsRecord& r) {
  const ColliderShape& s = r.shape;
  switch (s.kind) {
    case ColliderShapeKind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(s.half_extents));
      // The margin sits inside the box; keep it smaller than thin boxes.
      const float thinnest = std::min({s.half_extents.x, s.half_extents.y, s.half_extents.z});
      // A half extent of 0.05 gives a margin of 0.01; from 0.2 upward the margin stays at 0.04.
      box->setMargin(std::max(0.0f, std::min(0.04f, thinnest * 0.2f)));
      r.bt_shape = std::move(box);
      return true;
    }
    case ColliderShapeKind::Sphere:
      r.bt_shape = std::make_unique<btSphereShape>(s.radius);
      return true;
    case ColliderShapeKind::Capsule:
      // Bullet takes the distance between the cap centres, so radius 0.5 and half_height 0.5 make
      // a capsule 2 long in all.
      if (s.axis == 0) {
        r.bt_shape = std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.half_height);
      } else if (s.axis == 2) {
        r.bt_shape = std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.half_height);
      } else {
        r.bt_shape = std::make_unique<btCapsuleShape>(s.radius, 2 * s.half_height);
      }
      return true;
    case ColliderShapeKind::Mesh:
      return MakeMeshShape(r);
  }
  return false;
}

}  // namespace

// Only reserves a slot and queues it; BuildPending makes the body later. Records and sync grow
// together because one slot number indexes both. A collider that already has a slot is left alone.
void PhysicsWorld::Impl::AddCollider(Collider& c) {
  if (PhysicsAccess::Slot(c) >= 0) return;
  int32_t slot;
  if (!free_slots.empty()) {
    slot = free_slots.back();
    free_slots.pop_back();
  } else {
    slot = static_cast<int32_t>(records.size());
    records.emplace_back();
    sync.emplace_back();
  }
  PhysicsRecord& r = records[slot];
  r.id = next_id++;
  r.collider = &c;
  r.object = &c.gameObject();
  PhysicsAccess::Slot(c) = slot;
  MarkDirty(slot);
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
  const int32_t slot = PhysicsAccess::Slot(c);
  if (slot < 0) return;
  PhysicsRecord& r = records[slot];
  GameObject* object = r.object;
  const bool had_body = r.rigidbody != nullptr;
  // Needs the body's bounds, so it must run before DestroyBody.
  WakeAround(r);
  DestroyBody(r);
  PhysicsAccess::Slot(c) = -1;
  // The slot can be handed out again, so its mover entry goes before the reset clears `listed`.
  if (r.listed) std::erase(movers, slot);
  r = PhysicsRecord{};
  SetSync(slot, nullptr, false);
  free_slots.push_back(slot);
  // Another collider of the object may now carry its body.
  if (had_body) MarkObjectDirty(*object);
}

void PhysicsWorld::Impl::MarkDirty(int32_t slot) {
  PhysicsRecord& r = records[slot];
  if (r.dirty) return;
  r.dirty = true;
  dirty.push_back(slot);
}

void PhysicsWorld::Impl::MarkObjectDirty(GameObject& go) {
  for (const auto& comp : go.components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()))
      if (PhysicsAccess::Slot(*c) >= 0) MarkDirty(PhysicsAccess::Slot(*c));
}

void PhysicsWorld::Impl::DetachRigidbody(Rigidbody& rb) {
  for (const auto& comp : rb.gameObject().components())
    if (auto* c = dynamic_cast<Collider*>(comp.get())) {
      const int32_t slot = PhysicsAccess::Slot(*c);
      if (slot < 0) continue;
      PhysicsRecord& r = records[slot];
      if (r.rigidbody == &rb) {
        // Cleared at once, because the component may be gone before the queued rebuild reads the
        // record.
        r.rigidbody = nullptr;
        r.driver = false;
      }
      MarkDirty(slot);
    }
}

// Building from a swapped-out list lets new marks go into `dirty` safely; the outer loop runs
// until none are left.
void PhysicsWorld::Impl::BuildPending() {
  while (!dirty.empty()) {
    dirty_scratch.clear();
    dirty_scratch.swap(dirty);
    // A slot freed since it was queued has id 0, and one queued twice through reuse is no longer
    // dirty the second time; both are skipped.
    for (int32_t slot : dirty_scratch)
      if (records[slot].id && records[slot].dirty) Build(slot);
  }
}

Collider* PhysicsWorld::Impl::DriverOf(const GameObject& go) {
  Collider* first_trigger = nullptr;
  for (const auto& comp : go.components()) {
    auto* c = dynamic_cast<Collider*>(comp.get());
    if (!c || PhysicsAccess::Slot(*c) < 0 || dynamic_cast<CharacterController*>(c)) continue;
    if (!c->isTrigger()) return c;
    if (!first_trigger) first_trigger = c;
  }
  return first_trigger;
}

// Goes from user to used: the body points to the shape, the shape to the mesh interface, and that
// to the vectors.
void PhysicsWorld::Impl::DestroyBody(PhysicsRecord& r) {
  if (r.body) {
    world.removeRigidBody(r.body.get());
    --body_count;
  }
  r.body.reset();
  r.bt_shape.reset();
  r.mesh_interface.reset();
  r.mesh_vertices.clear();
  r.mesh_indices.clear();
}

void PhysicsWorld::Impl::WakeAround(const PhysicsRecord& r) {
  if (!r.body) return;
  struct Waker final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      // Activation is forced only on dynamic bodies; returning true keeps the search going through
      // the other overlaps.
      if (!o->isStaticOrKinematicObject()) o->activate(true);
      return true;
    }
  } waker;
  btVector3 lo, hi;
  r.body->getCollisionShape()->getAabb(r.body->getWorldTransform(), lo, hi);
  broadphase.aabbTest(lo, hi, waker);
}

// Rebuilds the body from the components' present state. When no shape can be made, the record
// stays without a body, so users of `body` must check for null.
void PhysicsWorld::Impl::Build(int32_t slot) {
  PhysicsRecord& r = records[slot];
  r.dirty = false;
  DestroyBody(r);
  Collider& c = *r.collider;
  r.shape = c.worldShape();
  r.controller = dynamic_cast<CharacterController*>(&c);
  r.trigger = !r.controller && c.isTrigger();
  r.rigidbody = nullptr;
  r.driver = false;
  if (r.controller) {
    r.kind = BodyKind::Controller;
    // Room for a step's touches, so walking into new walls allocates nothing.
    r.hits.reserve(PhysicsRecord::kControllerHitRoom);
    r.last_hits.reserve(PhysicsRecord::kControllerHitRoom);
  } else if (Rigidbody* rb = c.attachedRigidbody()) {
    r.rigidbody = rb;
    r.kinematic_applied = rb->isKinematic();
    // With two solid colliders on one object with a non-kinematic Rigidbody, the first is Dynamic
    // and carries the mass; the second is Kinematic.
    r.driver = !rb->isKinematic() && DriverOf(*r.object) == &c;
    r.kind = r.driver ? BodyKind::Dynamic : BodyKind::Kinematic;
  } else {
    r.kind = r.promoted ? BodyKind::Kinematic : BodyKind::Static;
  }
  SetSync(slot, &c.transform(), false);
  if ((r.driver || r.controller) && !r.listed) {
    movers.push_back(slot);
    r.listed = true;
  }
  if (!MakeShape(r)) return;
  SetSync(slot, &c.transform(), r.kind == BodyKind::Static);

  float mass = 0;
  btVector3 inertia(0, 0, 0);
  Rigidbody* rb = r.driver ? r.rigidbody : nullptr;
  if (rb) {
    // Mass 0 would make Bullet treat the body as static.
    mass = std::max(rb->mass(), kMinMass);
    r.bt_shape->calculateLocalInertia(mass, inertia);
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.bt_shape.get(), inertia);
  info.m_startWorldTransform = PoseOf(r.shape);
  info.m_friction = kFriction;
  r.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *r.body;
  // RecordOf finds the record through this index, and the pair filter can run as soon as the body
  // is added, so it is set first.
  body.setUserIndex(slot);
  int flags = body.getCollisionFlags();
  if (r.kind == BodyKind::Kinematic || r.kind == BodyKind::Controller) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Kinematic bodies are moved from outside the simulation, so they must not fall asleep.
    body.setActivationState(DISABLE_DEACTIVATION);
  }
  // Overlaps are still detected, but they push nothing.
  if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  if (rb) {
    // Stores the component's own value, not the one raised to kMinMass.
    r.mass_applied = rb->mass();
    r.gravity_applied = rb->useGravity();
    r.drag_applied = rb->drag();
    r.angular_drag_applied = rb->angularDrag();
    // A drag of 1 becomes a damping of about 0.63, the share of speed lost in a second.
    body.setDamping(DampingOf(rb->drag()), DampingOf(rb->angularDrag()));
    if (!rb->useGravity()) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Hands the component's velocities to the new body, so a rebuild doesn't stop a moving object.
    body.setLinearVelocity(ToBt(rb->velocity()));
    body.setAngularVelocity(ToBt(rb->angularVelocity()));
  }
  // The explicit group and mask let kinematic and static bodies pair; Bullet's default for them
  // would exclude that. PairAllowed decides instead. Adding also applies world gravity unless the
  // flag above is already set.
  world.addRigidBody(r.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (rb && !rb->useGravity()) body.setGravity(btVector3(0, 0, 0));
  ++body_count;
  if (r.driver) rebuilt_drivers.push_back(slot);
}

}  // namespace reach
