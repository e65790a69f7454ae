/*
 * Keeps a Bullet simulation in step with the scene's colliders and rigid bodies. Each enabled
 * collider has a record in a slot; most changes just mark it dirty, and its Bullet body is rebuilt
 * before the next step or query. A fixed step copies transforms and body settings in, simulates,
 * writes dynamic bodies back, compares touching pairs with the last step's and delivers the new
 * ones to components. Ray casts walk Bullet's broad-phase trees directly. A character move must
 * begin with PrepareController, since the sweep and push-out calls use its slot and body
 * unchecked.
 */
#include "platform/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "platform/game_object.h"
#include "platform/physics_shapes.h"
#include "platform/render_components.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace reach {

// The physics world's access to the private state of the components.
struct PhysicsAccess {
  static int32_t& Slot(Collider& c) { return c.physics_slot_; }
  static int32_t Slot(const Collider& c) { return c.physics_slot_; }
  // Reads and clears in one go, so a push given once acts in one step and isn't applied again in
  // the next.
  static void TakeForces(Rigidbody& rb, Vector3& force, Vector3& impulse) {
    force = rb.force_;
    impulse = rb.impulse_;
    rb.force_ = rb.impulse_ = Vector3{0, 0, 0};
  }
  // Reports a velocity only when code has set one since the last take. Without the flag, the value
  // written back after a step would be fed into Bullet again as if it were a new order.
  static bool TakeVelocity(Rigidbody& rb, Vector3& v) {
    if (!rb.velocity_set_) return false;
    rb.velocity_set_ = false;
    v = rb.velocity_;
    return true;
  }
  static bool TakeAngularVelocity(Rigidbody& rb, Vector3& w) {
    if (!rb.angular_velocity_set_) return false;
    rb.angular_velocity_set_ = false;
    w = rb.angular_velocity_;
    return true;
  }
  // Leaves the two "set" flags alone, so simulated velocities don't count as set by code.
  static void WriteBack(Rigidbody& rb, const Vector3& v, const Vector3& w, bool sleeping) {
    rb.velocity_ = v;
    rb.angular_velocity_ = w;
    rb.sleeping_ = sleeping;
  }
};

namespace {

using physics_detail::SameDimensions;
using physics_detail::SamePose;

// A contact begins once the surfaces are this close; it then lasts while the
// simulation keeps the pair's contact points (which it drops a little later,
// so a resting contact doesn't flicker).
constexpr float kTouchSlop = 1e-3f;
// Rays run a little past their end so a surface exactly at the end is found;
// hits are then kept up to max_distance plus the tolerance.
constexpr float kRayExtension = 1e-3f;
constexpr float kRayTolerance = 1e-4f;
constexpr float kMaxRayLength = 1e5f;
constexpr float kDebugRayLength = 1000;
constexpr size_t kMaxDebugLines = 4096;
// Given to each body built here. Bullet multiplies the friction of the two bodies in a pair, so
// two of them slide with 0.6 * 0.6 = 0.36.
constexpr float kFriction = 0.6f;
// Bullet treats a mass of 0 as a static body, so a dynamic one is given at least this much.
constexpr float kMinMass = 1e-4f;
// Static colliders whose settings are checked per step, besides their pose.
constexpr int32_t kAuditPerStep = 64;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
// Bullet's constructor takes w last, this one takes it first; swapping the order would give a
// valid-looking but wrong rotation.
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform PoseOf(const ColliderShape& s) {
  return btTransform(ToBt(s.rotation), ToBt(s.position));
}

// Bullet damps by a fraction per second; drag is a rate: v' = -drag * v.
float DampingOf(float drag) { return drag <= 0 ? 0 : 1 - std::exp(-drag); }

// Kinematic covers more than kinematic rigid bodies: it also holds the colliders of a dynamic body
// that don't carry its mass, and static colliders that code has moved.
enum class BodyKind : uint8_t { Static, Kinematic, Dynamic, Controller };

// A surface a controller's sweep ran into. The id is kept beside the slot because a slot can pass
// to another collider before the touch is read; a differing id then shows that the touch is stale.
struct SweepContact {
  int32_t slot = -1;
  uint32_t id = 0;
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};  // toward the controller
};

struct ContactEntry {
  uint64_t key = 0;
  uint32_t order = 0;  // as found: a pair's first entry wins
  ObjectHandle a, b;   // colliders; a has the lower id
  bool trigger = false;
  int count = 0;
  std::array<ContactPoint, 4> points{};  // normals from b toward a
};

// The lower id goes into the high half, so both orders give one key: ids 7 and 3 become 3 in the
// upper 32 bits and 7 in the lower. Sorting by key therefore sorts by the older collider first.
uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t{a} << 32) | b;
}

// The type's hook bits tell whether it overrides a callback, which spares a virtual call to
// components that don't. A component without type information gets no callbacks.
bool HasHook(const Component& c, uint32_t hook) {
  const TypeInfo* t = c.type_info();
  return t && (t->hooks & hook);
}

}  // namespace

// One collider in the simulation.
struct PhysicsRecord {
  uint32_t id = 0;  // never reused; 0 marks a free slot
  // Valid while the record lives: the record goes when the collider is
  // disabled or destroyed.
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  CharacterController* controller = nullptr;
  Rigidbody* rigidbody = nullptr;  // makes this record kinematic or dynamic
  BodyKind kind = BodyKind::Static;
  bool trigger = false;
  bool dirty = false;     // to be (re)built before the next use
  bool promoted = false;  // a static collider that code moved: kinematic since
  bool driver = false;    // simulates `rigidbody`
  bool kinematic_applied = false;
  bool gravity_applied = true;
  // The settings last handed to Bullet. ApplyBodySettings compares against them and touches the
  // body just where they differ.
  float mass_applied = 0;
  float drag_applied = 0;
  float angular_drag_applied = 0;
  ColliderShape shape;  // as built or last moved to
  // These depend on one another through raw pointers: the body on the shape, a triangle mesh shape
  // on the mesh interface, and that on the two vectors' buffers. None may be refilled while the
  // body is in the world. Moving the record when the vector grows leaves the heap blocks in place,
  // so the pointers still hold.
  std::unique_ptr<btCollisionShape> bt_shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_interface;
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  std::unique_ptr<btRigidBody> body;
  // Controller: touches of the Moves since the last step, and of the last
  // step that had any Move (kept while the controller stands still).
  bool moved = false;
  std::vector<SweepContact> hits, last_hits;
  bool listed = false;  // in the world's list of movers
};

struct PhysicsWorld::Impl {
  // Once installed, this replaces Bullet's own test of collision groups and masks, so PairAllowed
  // alone decides which pairs the broad phase keeps.
  struct PairFilter final : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->PairAllowed(impl->RecordOf(p0), impl->RecordOf(p1));
    }
  };

  Impl() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders only change their bounds when the sync moves them.
    world.setForceUpdateAllAabbs(false);
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    debug_lines.reserve(256);
    ray_stack.reserve(128);
  }

  ~Impl() {
    // The world holds plain pointers to the bodies, so they're taken out before the records free
    // them. Otherwise the world's own destructor would visit freed bodies.
    for (PhysicsRecord& r : records)
      if (r.body) world.removeRigidBody(r.body.get());
    records.clear();
  }

  // The order matters: the dispatcher takes the configuration, and the world takes the four
  // members above it. Destruction runs in reverse, so the world goes before the parts it uses.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<PhysicsRecord> records;
  // Per slot, what each step's sync reads: kept apart from the records and
  // contiguous, so checking thousands of static colliders stays cheap.
  struct SyncEntry {
    const Transform* transform = nullptr;  // null: nothing to check yet
    physics_detail::Pose pose;             // world pose at the last check
    bool fast = false;                     // a static body: its pose is enough
  };
  std::vector<SyncEntry> sync;
  // Slots of dynamic bodies and controllers (may hold stale entries).
  std::vector<int32_t> movers;
  size_t audit_cursor = 0;
  // The parent whose world pose was worked out last, and that pose. It's dropped at the end of the
  // sync's loop, because the parent may move or be destroyed before the next one.
  const Transform* memo_parent = nullptr;  // during a sync only
  physics_detail::Pose memo_pose;
  std::vector<int32_t> free_slots;
  std::vector<int32_t> dirty, dirty_scratch, rebuilt_drivers;
  uint32_t next_id = 1;
  int body_count = 0;
  bool queries_hit_triggers = true;

  std::vector<ContactEntry> begins;              // pairs that began this step
  std::vector<uint64_t> previous, current_keys;  // touching pairs, sorted
  std::vector<DebugLine> debug_lines;
  struct RayNode {
    const btDbvtNode* node;
    float entered;
  };
  // Shared by all ray casts to reuse its memory, so two casts must not run at the same time.
  std::vector<RayNode> ray_stack;

  // --- records ---

  const PhysicsRecord& RecordOf(const btBroadphaseProxy* p) const {
    // Bodies carry their slot number, not a pointer to the record, because records change address
    // when the vector grows.
    return records[static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex()];
  }
  const PhysicsRecord& RecordOf(const btCollisionObject* o) const {
    return records[o->getUserIndex()];
  }

  static bool Moves(const PhysicsRecord& r) { return r.kind != BodyKind::Static; }

  // Pairs the broad phase keeps: something on either side moves, and the two
  // are not parts of one object.
  bool PairAllowed(const PhysicsRecord& a, const PhysicsRecord& b) const {
    // Two static walls that overlap make no pair, which keeps level geometry from filling the pair
    // cache. A wall that code moves becomes kinematic and pairs from then on.
    if (!Moves(a) && !Moves(b)) return false;
    return a.object != b.object;
  }

  static bool InSubtreeOf(const PhysicsRecord& r, const GameObject& root) {
    return r.object->transform().IsChildOf(root.transform());
  }

  // Pairs that report contacts: the broad-phase rule, and a controller never
  // touches its own object's subtree.
  bool Reports(const PhysicsRecord& a, const PhysicsRecord& b) const {
    if (!PairAllowed(a, b)) return false;
    if (a.controller && InSubtreeOf(b, *a.object)) return false;
    if (b.controller && InSubtreeOf(a, *b.object)) return false;
    return true;
  }

  // What a controller's capsule stops at.
  bool ControllerBlockedBy(const PhysicsRecord& self, const PhysicsRecord& other) const {
    // Triggers let the capsule through, and so do colliders under the controller's own object,
    // such as a held item; without that rule the player would be stopped by parts of itself.
    if (&self == &other || other.trigger || !other.body) return false;
    return !InSubtreeOf(other, *self.object);
  }

  void AddCollider(Collider& c) {
    // A collider already in the world keeps its slot and id, so enabling it twice adds no second
    // record.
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
    // A reused slot still gets a new id. Contact keys and stored sweep hits use ids, so they can't
    // mistake the newcomer for the collider that had the slot before.
    r.id = next_id++;
    r.collider = &c;
    r.object = &c.gameObject();
    PhysicsAccess::Slot(c) = slot;
    // The body isn't built here. Several changes in one frame then cost one build, and the
    // object's other colliders may have joined by the time DriverOf is asked.
    MarkDirty(slot);
  }

  void RemoveCollider(Collider& c) {
    const int32_t slot = PhysicsAccess::Slot(c);
    if (slot < 0) return;
    PhysicsRecord& r = records[slot];
    GameObject* object = r.object;
    const bool had_body = r.rigidbody != nullptr;
    // Needs the body for its bounds, so it comes before DestroyBody. The object and had_body are
    // saved above for the same reason: the record is wiped before they're used.
    WakeAround(r);
    DestroyBody(r);
    PhysicsAccess::Slot(c) = -1;
    if (r.listed) std::erase(movers, slot);
    r = PhysicsRecord{};
    sync[slot] = SyncEntry{};
    free_slots.push_back(slot);
    // Another collider of the object may now carry its body.
    if (had_body) MarkObjectDirty(*object);
  }

  void MarkDirty(int32_t slot) {
    PhysicsRecord& r = records[slot];
    // The flag keeps a slot from being queued again while it waits for its build.
    if (r.dirty) return;
    r.dirty = true;
    dirty.push_back(slot);
  }

  void MarkObjectDirty(GameObject& go) {
    for (const auto& comp : go.components())
      if (auto* c = dynamic_cast<Collider*>(comp.get()))
        if (PhysicsAccess::Slot(*c) >= 0) MarkDirty(PhysicsAccess::Slot(*c));
  }

  // A Rigidbody left (disabled or destroyed): its object's records forget it
  // now and are rebuilt before the next use.
  void DetachRigidbody(Rigidbody& rb) {
    for (const auto& comp : rb.gameObject().components())
      if (auto* c = dynamic_cast<Collider*>(comp.get())) {
        const int32_t slot = PhysicsAccess::Slot(*c);
        if (slot < 0) continue;
        // Clearing the pointer at once matters: the Rigidbody may be freed before the rebuild, and
        // WriteBack and CheckRecord would otherwise follow it.
        PhysicsRecord& r = records[slot];
        if (r.rigidbody == &rb) {
          r.rigidbody = nullptr;
          r.driver = false;
        }
        MarkDirty(slot);
      }
  }

  // A queued slot may have been freed, reused or already built by MoveRecord or PrepareController.
  // The id and dirty tests skip such entries, so a slot that got queued twice is built once. The
  // swap lets both vectors keep their memory.
  void BuildPending() {
    while (!dirty.empty()) {
      dirty_scratch.clear();
      dirty_scratch.swap(dirty);
      for (int32_t slot : dirty_scratch)
        if (records[slot].id && records[slot].dirty) Build(slot);
    }
  }

  // The collider that carries a dynamic body's mass: the object's first
  // non-trigger collider in the world, else its first trigger.
  static Collider* DriverOf(const GameObject& go) {
    Collider* first_trigger = nullptr;
    for (const auto& comp : go.components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      // Colliders outside the world can't carry a body, and a controller is moved by code, so
      // neither is chosen.
      if (!c || PhysicsAccess::Slot(*c) < 0 || dynamic_cast<CharacterController*>(c)) continue;
      if (!c->isTrigger()) return c;
      if (!first_trigger) first_trigger = c;
    }
    return first_trigger;
  }

  // Takes the body out of the world first, then frees from user to used: body, shape, mesh
  // interface, mesh data. Calling it on a record without a body is fine and leaves body_count as
  // it was.
  void DestroyBody(PhysicsRecord& r) {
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

  // Bodies at rest around a collider that leaves would otherwise sleep on
  // in mid-air.
  void WakeAround(const PhysicsRecord& r) {
    if (!r.body) return;
    struct Waker final : btBroadphaseAabbCallback {
      bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Bullet puts resting bodies to sleep and doesn't test them for lost support. Those whose
        // bounds overlap the leaving collider's are woken, so they fall if it held them up.
        if (!o->isStaticOrKinematicObject()) o->activate(true);
        return true;
      }
    } waker;
    btVector3 lo, hi;
    r.body->getCollisionShape()->getAabb(r.body->getWorldTransform(), lo, hi);
    broadphase.aabbTest(lo, hi, waker);
  }

  // Returns false when no shape can be made, such as for a mesh collider without a mesh; Build
  // then leaves the record without a body.
  bool MakeShape(PhysicsRecord& r) {
    const ColliderShape& s = r.shape;
    switch (s.kind) {
      case ColliderShapeKind::Box: {
        auto box = std::make_unique<btBoxShape>(ToBt(s.half_extents));
        // The margin sits inside the box; keep it smaller than thin boxes.
        const float thinnest = std::min({s.half_extents.x, s.half_extents.y, s.half_extents.z});
        // A plate with a half extent of 0.05 gets a margin of 0.05 * 0.2 = 0.01; a crate with 0.5
        // would get 0.1 and is capped at 0.04.
        box->setMargin(std::max(0.0f, std::min(0.04f, thinnest * 0.2f)));
        r.bt_shape = std::move(box);
        return true;
      }
      case ColliderShapeKind::Sphere:
        r.bt_shape = std::make_unique<btSphereShape>(s.radius);
        return true;
      case ColliderShapeKind::Capsule:
        // Bullet's capsule height runs between the centres of the two end caps. With half_height
        // 0.5 and radius 0.3 it's given 1, and the whole capsule is 1.6 long.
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

  bool MakeMeshShape(PhysicsRecord& r) {
    const ColliderShape& s = r.shape;
    if (!s.mesh) return false;
    const auto& verts = s.mesh->vertices;
    const int count = static_cast<int>(verts.size());
    auto* mesh_collider = dynamic_cast<MeshCollider*>(r.collider);
    // Bullet's triangle mesh shape can't be used for moving dynamic bodies, so a dynamic collider
    // gets the convex hull of its vertices even if it isn't marked convex; hollows are filled in.
    // This reads r.kind, which Build must have set.
    const bool hull = r.kind == BodyKind::Dynamic || (mesh_collider && mesh_collider->convex());
    if (hull) {
      if (count == 0) return false;
      auto shape = std::make_unique<btConvexHullShape>();
      for (const Vector3& p : verts) shape->addPoint(ToBt(p * s.scale), false);
      // The points were added with the bounds update turned off, so the bounds are worked out
      // here, once for all of them.
      shape->recalcLocalAabb();
      shape->setMargin(0.01f);
      r.bt_shape = std::move(shape);
      return true;
    }
    r.mesh_vertices.reserve(verts.size() * 3);
    for (const Vector3& p : verts) {
      const Vector3 q = p * s.scale;
      r.mesh_vertices.insert(r.mesh_vertices.end(), {q.x, q.y, q.z});
    }
    const auto& idx = s.mesh->triangles;
    // An incomplete last triple is dropped (7 indices give 2 triangles), and a triangle with an
    // index outside the vertex list is skipped, since Bullet would read past the buffer.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      const int a = idx[i], b = idx[i + 1], c = idx[i + 2];
      if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
      r.mesh_indices.insert(r.mesh_indices.end(), {a, b, c});
    }
    if (r.mesh_indices.empty()) return false;
    // Stores pointers into both vectors, so it's made after they're completely filled; another
    // insert could move their buffers.
    r.mesh_interface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(r.mesh_indices.size() / 3), r.mesh_indices.data(),
        static_cast<int>(3 * sizeof(int)), count, r.mesh_vertices.data(),
        static_cast<int>(3 * sizeof(btScalar)));
    r.bt_shape = std::make_unique<btBvhTriangleMeshShape>(r.mesh_interface.get(), true);
    return true;
  }

  // Rebuilds one record from its collider's present state. The kind is settled before MakeShape,
  // which depends on it, and object, kind and user index are in place before the body enters the
  // world. What the record keeps across a rebuild is its id, the promoted flag, its place in
  // movers and a controller's touches.
  void Build(int32_t slot) {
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
    } else if (Rigidbody* rb = c.attachedRigidbody()) {
      r.rigidbody = rb;
      r.kinematic_applied = rb->isKinematic();
      r.driver = !rb->isKinematic() && DriverOf(*r.object) == &c;
      // In a dynamic object with two solid boxes, the first becomes the Dynamic body with the
      // mass. The second becomes Kinematic and follows the object's transform, so the object isn't
      // simulated twice.
      r.kind = r.driver ? BodyKind::Dynamic : BodyKind::Kinematic;
    } else {
      // Without the promoted flag a moved collider would turn static again at its next rebuild.
      r.kind = r.promoted ? BodyKind::Kinematic : BodyKind::Static;
    }
    // Set even if no shape can be made, so later syncs still look at the collider and build it
    // once its shape changes.
    sync[slot] = {&c.transform(), physics_detail::WorldPose(c.transform()), false};
    if ((r.driver || r.controller) && !r.listed) {
      movers.push_back(slot);
      r.listed = true;
    }
    if (!MakeShape(r)) return;
    // Just bodies that stay static take the sync's short path. The others have settings, or code
    // that moves them, to follow in every step.
    sync[slot].fast = r.kind == BodyKind::Static;

    float mass = 0;
    btVector3 inertia(0, 0, 0);
    Rigidbody* rb = r.driver ? r.rigidbody : nullptr;
    if (rb) {
      mass = std::max(rb->mass(), kMinMass);
      r.bt_shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.bt_shape.get(), inertia);
    info.m_startWorldTransform = PoseOf(r.shape);
    info.m_friction = kFriction;
    r.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *r.body;
    // Must come before addRigidBody: adding the body makes the broad phase look for pairs, and the
    // pair filter finds the record through this index.
    body.setUserIndex(slot);
    int flags = body.getCollisionFlags();
    if (r.kind == BodyKind::Kinematic || r.kind == BodyKind::Controller) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      // Bullet skips a pair when both bodies are inactive. Kept awake, a kinematic body or
      // controller still gets contact points against static and sleeping ones.
      body.setActivationState(DISABLE_DEACTIVATION);
    }
    // The pair still gets contact points, which the trigger callbacks rely on, but the solver
    // doesn't push the bodies apart.
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    if (rb) {
      r.mass_applied = rb->mass();
      r.gravity_applied = rb->useGravity();
      r.drag_applied = rb->drag();
      r.angular_drag_applied = rb->angularDrag();
      body.setDamping(DampingOf(rb->drag()), DampingOf(rb->angularDrag()));
      if (!rb->useGravity()) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      // A dynamic body rebuilt in mid-flight, for instance after a shape change, goes on with the
      // velocity it had.
      body.setLinearVelocity(ToBt(rb->velocity()));
      body.setAngularVelocity(ToBt(rb->angularVelocity()));
    }
    // The group and mask let everything pass; the pair filter makes the choice. Adding a body also
    // gives it the world's gravity, unless the flag set above forbids it.
    world.addRigidBody(r.body.get(), btBroadphaseProxy::DefaultFilter,
                       btBroadphaseProxy::AllFilter);
    if (rb && !rb->useGravity()) body.setGravity(btVector3(0, 0, 0));
    ++body_count;
    // SyncAll reads this list to hand a new body the forces and velocities waiting for it in the
    // same step.
    if (r.driver) rebuilt_drivers.push_back(slot);
  }

  // --- before each step ---

  void MoveRecord(int32_t slot, const ColliderShape& s) {
    PhysicsRecord& r = records[slot];
    switch (r.kind) {
      case BodyKind::Static:
        // Code moves it: from now on it is a kinematic body, so the pairs
        // that report for moving colliders report for it too.
        r.promoted = true;
        // Reads the collider's new shape itself, so neither the shape nor the bounds need the
        // updates below.
        Build(slot);
        return;
      case BodyKind::Kinematic:
      case BodyKind::Controller:
        r.body->setWorldTransform(PoseOf(s));
        break;
      case BodyKind::Dynamic:
        r.body->setWorldTransform(PoseOf(s));
        // Bullet includes the interpolation pose when it computes a dynamic body's bounds. If it
        // kept the old pose, a teleport would stretch the bounds from the old place to the new
        // one.
        r.body->setInterpolationWorldTransform(PoseOf(s));
        // A sleeping body that is moved would otherwise hang at its new place.
        r.body->activate(true);
        break;
    }
    r.shape = s;
    // The world updates bounds by itself for active bodies alone, and a query may come before the
    // next step, so the new bounds are set right away.
    world.updateSingleAabb(r.body.get());
  }

  void ApplyBodySettings(PhysicsRecord& r) {
    Rigidbody& rb = *r.rigidbody;
    if (rb.isKinematic() != r.kinematic_applied) {
      // Returns without taking forces or velocities. A body that is released and pushed in one
      // frame is rebuilt as dynamic later in this sync, and the second pass in SyncAll then
      // applies the push to the new body.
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
      // Stored as set, not as clamped. For a mass of 0 Bullet gets 0.0001; storing that would make
      // the test above differ in every step.
      r.mass_applied = rb.mass();
    }
    if (rb.useGravity() != r.gravity_applied) {
      if (rb.useGravity()) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // While the flag was set the body took no gravity from the world, so it's handed the
        // current value here.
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
    // Velocities come before the impulse: an impulse adds to the velocity, and setting the
    // velocity afterwards would wipe it out.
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

  // Compares one collider with what was built and applies the difference.
  void CheckRecord(int32_t slot) {
    PhysicsRecord& r = records[slot];
    if (!r.id || r.dirty) return;
    const ColliderShape s = r.collider->worldShape();
    const bool trigger = !r.controller && r.collider->isTrigger();
    if (!SameDimensions(s, r.shape) || trigger != r.trigger || !r.body) {
      // A record whose shape couldn't be built has no body, so it would land here in every step.
      // It's tried again just when its shape differs from the one that failed.
      if (r.body || !(s == r.shape)) {
        // A changed shape or trigger flag may change which collider
        // carries the object's body.
        if (r.rigidbody) MarkObjectDirty(*r.object);
        MarkDirty(slot);
      }
      return;
    }
    // A static collider is rebuilt inside this call, so the lines below look up its record and
    // sync entry afresh.
    if (!SamePose(s, r.shape)) MoveRecord(slot, s);
    if (records[slot].rigidbody) ApplyBodySettings(records[slot]);
    SyncEntry& e = sync[slot];
    // Stores the pose just checked; otherwise a change that left the collider's shape as it was
    // would send it through the full check in each later step.
    if (e.fast) e.pose = physics_detail::WorldPose(*e.transform);
  }

  // `full` checks every collider's settings too; otherwise static ones are
  // checked for moves, and a few of them for settings written directly.
  void SyncAll(bool full) {
    BuildPending();
    const int32_t count = static_cast<int32_t>(records.size());
    constexpr int32_t kAhead = 8;
    for (int32_t slot = 0; slot < count; ++slot) {
      // The transforms lie scattered in memory: ask for them early.
      if (slot + kAhead < count)
        if (const Transform* t = sync[slot + kAhead].transform) {
          __builtin_prefetch(t);
          __builtin_prefetch(reinterpret_cast<const char*>(t) + 64);
          __builtin_prefetch(reinterpret_cast<const char*>(t) + 128);
        }
      const SyncEntry& e = sync[slot];
      if (!e.transform) continue;
      // The short path for static colliders: compares world poses and moves on when they're equal,
      // without computing the shape. A size or trigger flag written directly goes unseen here and
      // is left to the audit below.
      if (e.fast && !full) {
        // Siblings usually sit next to each other: their parent's pose is
        // worked out once.
        const Transform* parent = e.transform->parent();
        if (parent && parent != memo_parent) {
          memo_parent = parent;
          memo_pose = physics_detail::WorldPose(*parent);
        }
        const physics_detail::Pose pose =
            parent ? physics_detail::Compose(memo_pose, *e.transform)
                   : physics_detail::Pose{e.transform->localPosition(),
                                          e.transform->localRotation(), e.transform->localScale()};
        if (pose == e.pose) continue;
      }
      CheckRecord(slot);
    }
    memo_parent = nullptr;
    if (!full && count > 0) {
      // Goes around all slots a few at a time: with 1000 slots, 64 per step make a full round in
      // 16 steps, so a directly written setting can take that long to show.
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

  void PruneMovers() {
    // Clears the listed flag of slots that drop out, so that Build can add them again if they
    // become drivers later.
    std::erase_if(movers, [this](int32_t slot) {
      PhysicsRecord& r = records[slot];
      if (r.id && (r.driver || r.controller)) return false;
      r.listed = false;
      return true;
    });
  }

  // --- after each step ---

  void WriteBack() {
    PruneMovers();
    for (int32_t slot : movers) {
      PhysicsRecord& r = records[slot];
      if (!r.driver || !r.body || !r.rigidbody) continue;
      btRigidBody& b = *r.body;
      // A sleeping body hasn't moved, so its transform is left alone; its velocities and sleeping
      // state are still reported.
      const bool active = b.isActive();
      PhysicsAccess::WriteBack(*r.rigidbody, FromBt(b.getLinearVelocity()),
                               FromBt(b.getAngularVelocity()), !active);
      if (!active) continue;
      const btTransform& t = b.getWorldTransform();
      const Quaternion rotation = glm::normalize(FromBt(t.getRotation()));
      // Bullet's origin is the collider's centre, not the object's. With an offset of (0, 1, 0)
      // and no rotation, a body at height 5 puts the object at height 4.
      const Vector3 position = FromBt(t.getOrigin()) - rotation * r.shape.offset;
      r.object->transform().SetPositionAndRotation(position, rotation);
      // Read back through the transform, so the next sync compares like
      // with like and sees only moves made by code.
      r.shape = r.collider->worldShape();
    }
  }

  void FillPoints(ContactEntry& e, const btPersistentManifold& m, bool body0_is_a) {
    const int n = std::min(m.getNumContacts(), 4);
    e.count = n;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& p = m.getContactPoint(j);
      // Bullet's normal points from body 1 toward body 0.
      const Vector3 normal = FromBt(p.m_normalWorldOnB);
      // The two surface points differ by the gap or overlap; the point reported lies halfway
      // between them.
      e.points[j].point =
          (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
      e.points[j].normal = body0_is_a ? normal : -normal;
      e.points[j].separation = p.getDistance();
    }
  }

  // Finds this step's touching pairs. Pairs that were touching already only
  // keep their key; new ones get a full entry, to be delivered.
  void ScanContacts() {
    current_keys.clear();
    begins.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int n = m->getNumContacts();
      if (n == 0) continue;
      const PhysicsRecord& r0 = RecordOf(m->getBody0());
      const PhysicsRecord& r1 = RecordOf(m->getBody1());
      if (!Reports(r0, r1)) continue;
      const uint64_t key = PairKey(r0.id, r1.id);
      // The slop decides about new pairs only. With a gap of 0.002 a new pair doesn't begin yet,
      // while one that touched in the last step stays touching, so it doesn't begin again when the
      // gap closes.
      if (!std::binary_search(previous.begin(), previous.end(), key)) {
        bool touching = false;
        for (int j = 0; j < n && !touching; ++j)
          touching = m->getContactPoint(j).getDistance() <= kTouchSlop;
        if (!touching) continue;
        // Bullet may list the two bodies in either order. Fixing a as the lower id gives the
        // points one meaning: normals run from b toward a.
        const bool body0_is_a = r0.id < r1.id;
        ContactEntry& e = begins.emplace_back();
        e.key = key;
        e.a = body0_is_a ? r0.collider->handle() : r1.collider->handle();
        e.b = body0_is_a ? r1.collider->handle() : r0.collider->handle();
        e.trigger = r0.trigger || r1.trigger;
        FillPoints(e, *m, body0_is_a);
      }
      current_keys.push_back(key);
    }
    for (int32_t slot : movers) {
      PhysicsRecord& r = records[slot];
      if (!r.id || !r.controller) continue;
      // A controller that moved without touching anything swaps in an empty list, which ends its
      // old touches. One that didn't move keeps its list, so standing against a wall doesn't begin
      // the contact anew when it moves again.
      if (r.moved) {
        r.last_hits.swap(r.hits);
        r.hits.clear();
        r.moved = false;
      }
      for (const SweepContact& h : r.last_hits) {
        const PhysicsRecord& other = records[h.slot];
        // Drops touches of colliders that have since left the world, whose slot may be empty or
        // hold another one.
        if (other.id != h.id || !Reports(r, other)) continue;
        const uint64_t key = PairKey(r.id, other.id);
        current_keys.push_back(key);
        if (std::binary_search(previous.begin(), previous.end(), key)) continue;
        const bool cc_is_a = r.id < other.id;
        ContactEntry& e = begins.emplace_back();
        e.key = key;
        e.a = cc_is_a ? r.collider->handle() : other.collider->handle();
        e.b = cc_is_a ? other.collider->handle() : r.collider->handle();
        e.trigger = other.trigger;
        e.count = 1;
        e.points[0] = {h.point, cc_is_a ? h.normal : -h.normal, 0};
      }
    }
    // The binary searches of the next step need a sorted list. A pair found both by Bullet and by
    // a sweep is in it twice until unique removes the copy.
    std::sort(current_keys.begin(), current_keys.end());
    current_keys.erase(std::unique(current_keys.begin(), current_keys.end()), current_keys.end());
    previous.swap(current_keys);
    // Delivered by pair, oldest pairs first; a pair found twice (Bullet's
    // contact and a controller's sweep) counts once, as first found. Not
    // stable_sort: that one takes a buffer from the heap.
    for (size_t i = 0; i < begins.size(); ++i) begins[i].order = static_cast<uint32_t>(i);
    std::sort(begins.begin(), begins.end(), [](const ContactEntry& x, const ContactEntry& y) {
      return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    begins.erase(
        std::unique(begins.begin(), begins.end(),
                    [](const ContactEntry& x, const ContactEntry& y) { return x.key == y.key; }),
        begins.end());
  }

  // --- delivery ---

  static Collider* ResolveCollider(ObjectHandle h) {
    return static_cast<Collider*>(Object::Resolve(h));
  }

  // Calls `hook` on each component of `self`'s object that overrides it,
  // while that collider is active and the other still exists. Handles
  // throughout: a callback may deactivate, destroy or load anything.
  template <class Call>
  static void DeliverTo(ObjectHandle self, ObjectHandle other, uint32_t hook, Call&& call) {
    Collider* s = ResolveCollider(self);
    if (!s) return;
    const ObjectHandle object = s->gameObject().handle();
    // Counted once before the loop, so components that a callback adds don't hear of this contact.
    // The size is read again below in case some were removed.
    const size_t count = s->gameObject().components().size();
    for (size_t i = 0; i < count; ++i) {
      // Looked up again for each component, because the callback before may have destroyed either
      // side. Deactivating the receiving collider also ends its deliveries.
      s = ResolveCollider(self);
      Collider* o = ResolveCollider(other);
      auto* go = static_cast<GameObject*>(Object::Resolve(object));
      if (!s || !o || !go || !s->isActiveAndEnabled()) return;
      if (i >= go->components().size()) return;
      Component& c = *go->components()[i];
      if (HasHook(c, hook)) call(c, *o);
    }
  }

  void Deliver() {
    for (size_t i = 0; i < begins.size(); ++i) {
      const ContactEntry e = begins[i];
      if (e.trigger) {
        // Both colliders' objects are told, whichever of the two is the trigger.
        auto call = [](Component& c, Collider& other) { c.OnTriggerEnter(other); };
        DeliverTo(e.a, e.b, kHookOnTriggerEnter, call);
        DeliverTo(e.b, e.a, kHookOnTriggerEnter, call);
        continue;
      }
      for (int side = 0; side < 2; ++side) {
        const ObjectHandle self = side == 0 ? e.a : e.b;
        const ObjectHandle other = side == 0 ? e.b : e.a;
        DeliverTo(self, other, kHookOnCollisionEnter, [&](Component& c, Collider& o) {
          Collision collision;
          collision.collider = &o;
          collision.rigidbody = o.attachedRigidbody();
          collision.contactCount = e.count;
          for (int j = 0; j < e.count; ++j) {
            collision.contacts[j] = e.points[j];
            // Stored normals point toward a. For b's components they're flipped, so that a
            // receiver sees normals pointing from the other collider toward itself.
            if (side == 1) collision.contacts[j].normal = -e.points[j].normal;
          }
          c.OnCollisionEnter(collision);
        });
      }
    }
    begins.clear();
  }

  // --- ray casts ---

  struct RayQuery {
    Vector3 origin;
    Vector3 dir;
    float max_t = 0;
    LayerMask mask;
    bool hit_triggers = true;
    // Best so far
    float t = 0;
    Vector3 normal{0, 0, 0};
    int32_t slot = -1;
  };

  struct MeshRayCallback final : btTriangleRaycastCallback {
    // With flags of 0 Bullet hits triangles from either side and turns the normal toward the ray's
    // start.
    MeshRayCallback(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, 0) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
      best_normal = normal;
      hit = true;
      return fraction;  // later triangles must beat it
    }
    btVector3 best_normal{0, 0, 0};
    bool hit = false;
  };

  // Exact hit of one collider within the query's current best distance.
  bool RayTest(const PhysicsRecord& r, const RayQuery& q, float limit, float& t,
               Vector3& normal) const {
    using namespace physics_detail;
    const ColliderShape& s = r.shape;
    switch (s.kind) {
      case ColliderShapeKind::Box:
        return RayBox(q.origin, q.dir, limit, s, t, normal);
      case ColliderShapeKind::Sphere:
        return RaySphere(q.origin, q.dir, limit, s.position, s.radius, t, normal);
      case ColliderShapeKind::Capsule:
        return RayCapsule(q.origin, q.dir, limit, s, t, normal);
      case ColliderShapeKind::Mesh:
        break;
    }
    const btTransform& pose = r.body->getWorldTransform();
    const float length = limit + kRayExtension;
    const btVector3 from = ToBt(q.origin);
    const btVector3 to = ToBt(q.origin + q.dir * length);
    if (auto* tri = dynamic_cast<btBvhTriangleMeshShape*>(r.bt_shape.get())) {
      // Triangles are stored in the body's own space, so the ray is taken there. A rigid transform
      // keeps lengths, so the hit fraction holds in the world too; the normal alone is rotated
      // back.
      const btTransform inv = pose.inverse();
      MeshRayCallback cb(inv * from, inv * to);
      tri->performRaycast(&cb, inv * from, inv * to);
      if (!cb.hit) return false;
      t = cb.m_hitFraction * length;
      normal = glm::normalize(FromBt(pose.getBasis() * cb.best_normal));
    } else {
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), r.body.get(),
                                      r.bt_shape.get(), pose, cb);
      if (!cb.hasHit()) return false;
      t = cb.m_closestHitFraction * length;
      normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    }
    // The ray was cast slightly longer than allowed, so a hit in the extra stretch is rejected
    // here.
    return t >= 0 && t <= limit;
  }

  // Tests one collider the ray's walk reached, keeping the nearer hit.
  void RayCandidate(const btBroadphaseProxy* proxy, RayQuery& q) const {
    const PhysicsRecord& r = RecordOf(proxy);
    if (r.trigger && !q.hit_triggers) return;
    if (!q.mask.Contains(r.object->layer())) return;
    // With a maximum of 10 and no hit yet, one at 10.00005 is accepted and one at 10.0005 isn't.
    // After a hit the limit is its distance, and an equally far one doesn't replace it.
    const float limit = q.slot >= 0 ? q.t : q.max_t + kRayTolerance;
    float t;
    Vector3 n;
    if (RayTest(r, q, limit, t, n) && (q.slot < 0 || t < q.t)) {
      q.t = t;
      q.normal = n;
      q.slot = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
    }
  }

  // Where the ray enters a node's box, or infinity when it misses it
  // within `limit`.
  static float RayEnter(const btDbvtVolume& box, const Vector3& origin, const Vector3& inv_dir,
                        float limit) {
    const btVector3& lo = box.Mins();
    const btVector3& hi = box.Maxs();
    // A ray starting inside the box enters at 0. If a direction part is 0 its inverse is infinite:
    // between the two faces this narrows nothing, outside them both distances are infinite with
    // one sign and the box is missed.
    float enter = 0, exit = limit;
    for (int i = 0; i < 3; ++i) {
      float t0 = (lo[i] - origin[i]) * inv_dir[i];
      float t1 = (hi[i] - origin[i]) * inv_dir[i];
      if (t0 > t1) std::swap(t0, t1);
      // NaN (a zero direction on a box face) compares false: no narrowing.
      if (t0 > enter) enter = t0;
      if (t1 < exit) exit = t1;
      if (enter > exit) return std::numeric_limits<float>::infinity();
    }
    return enter;
  }

  // Nearest-first walk of the broad phase's two trees; boxes beyond the best
  // hit so far are skipped, so a ray that hits something near stops early.
  void RayWalk(RayQuery& q) {
    const Vector3 inv{1 / q.dir.x, 1 / q.dir.y, 1 / q.dir.z};
    const float reach = q.max_t + kRayExtension;
    for (const btDbvt& tree : broadphase.m_sets) {
      // Bullet keeps separate trees for moving and resting proxies, and either can be empty. The
      // best hit from the first tree carries over and shortens the walk of the second.
      if (!tree.m_root) continue;
      ray_stack.clear();
      ray_stack.push_back({tree.m_root, 0});
      while (!ray_stack.empty()) {
        const auto [node, entered] = ray_stack.back();
        ray_stack.pop_back();
        const float limit = q.slot >= 0 ? q.t : reach;
        // The best hit may have come nearer since this node was pushed. Say the children are
        // entered at 2 and 4 and the nearer one gives a hit at 3: the other is dropped here
        // unopened.
        if (entered > limit) continue;
        if (node->isleaf()) {
          RayCandidate(static_cast<const btDbvtProxy*>(node->data), q);
          continue;
        }
        const float t0 = RayEnter(node->childs[0]->volume, q.origin, inv, limit);
        const float t1 = RayEnter(node->childs[1]->volume, q.origin, inv, limit);
        // The nearer child goes on top.
        const int near = t0 <= t1 ? 0 : 1;
        const float t_near = near == 0 ? t0 : t1, t_far = near == 0 ? t1 : t0;
        // A missed box has an entry distance of infinity, which fails this test, so it isn't
        // pushed.
        if (t_far <= limit) ray_stack.push_back({node->childs[1 - near], t_far});
        if (t_near <= limit) ray_stack.push_back({node->childs[near], t_near});
      }
    }
  }

  // Builds waiting colliders but doesn't look for moved transforms. A collider moved since the
  // last sync is hit at its old place unless SyncTransforms is called first.
  bool Raycast(const Vector3& origin, const Vector3& direction, float max_distance, RaycastHit* hit,
               LayerMask mask) {
    BuildPending();
    const float len = glm::length(direction);
    // Written as negations so that NaN fails too. A zero direction can't be normalised, and a
    // negative distance has no ray.
    if (!(len > 1e-12f) || !(max_distance >= 0)) return false;
    RayQuery q;
    q.origin = origin;
    q.dir = direction / len;
    // The cap also turns an infinite distance into a finite ray, which the end-point arithmetic in
    // RayTest needs.
    q.max_t = std::min(max_distance, kMaxRayLength);
    q.mask = mask;
    q.hit_triggers = queries_hit_triggers;
    RayWalk(q);
    const bool found = q.slot >= 0;
    AddDebugLine({origin, origin + q.dir * std::min(q.max_t, kDebugRayLength),
                  found ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1}});
    if (found && hit) {
      hit->collider = Ref<Collider>(records[q.slot].collider);
      hit->point = origin + q.dir * q.t;
      hit->normal = q.normal;
      hit->distance = q.t;
    }
    return found;
  }

  void AddDebugLine(const DebugLine& line) {
    // Once the list is full, further lines are dropped until BeginFrame empties it.
    if (debug_lines.size() < kMaxDebugLines) debug_lines.push_back(line);
  }

  // --- the character controller ---

  struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const Impl& impl, const PhysicsRecord& self, const btVector3& from,
                  const btVector3& to)
        : ClosestConvexResultCallback(from, to), impl(impl), self(self), dir(to - from) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl.ControllerBlockedBy(self, impl.RecordOf(proxy));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normal_in_world) override {
      const btVector3 n = normal_in_world
                              ? result.m_hitNormalLocal
                              : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                    result.m_hitNormalLocal;
      // Surfaces the motion leaves or slides along don't stop it.
      if (n.dot(dir) >= -1e-6f * dir.length()) return m_closestHitFraction;
      return ClosestConvexResultCallback::addSingleResult(result, normal_in_world);
    }
    const Impl& impl;
    const PhysicsRecord& self;
    btVector3 dir;
  };

  struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const Impl& impl, const PhysicsRecord& self) : impl(impl), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const PhysicsRecord& other = impl.RecordOf(proxy);
      // Dynamic bodies stop a sweep but don't push the controller out; otherwise a crate falling
      // against the player could shove it through a wall.
      return other.kind != BodyKind::Dynamic && impl.ControllerBlockedBy(self, other);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      const float d = cp.getDistance();
      // Distances are negative for overlaps, and deepest starts at 0, so surfaces that merely
      // touch are ignored and the deepest overlap wins.
      if (d < deepest) {
        deepest = d;
        // Bullet's normal points toward its first object, and the controller may be either one;
        // the flip makes the normal lead out of the obstacle.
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
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnComponentEnabled(Component& c) {
  if (auto* collider = dynamic_cast<Collider*>(&c)) {
    impl_->AddCollider(*collider);
  } else if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
    // The object's colliders were built without this body, or with it gone, so they're rebuilt to
    // find out which one carries it.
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

// Repeating the removal after a disable does no harm: a collider's slot is already -1 and
// RemoveCollider returns at once.
void PhysicsWorld::OnComponentDestroyed(Component& c) { OnComponentDisabled(c); }

void PhysicsWorld::BeginFrame() { impl_->debug_lines.clear(); }

// The order is fixed: code's changes go in before the simulation, and contacts are scanned once
// transforms are up to date. Callbacks come last, so whatever they move, disable or destroy is
// taken up by the next sync and can't disturb a running simulation.
void PhysicsWorld::FixedStep(float dt) {
  impl_->SyncAll(false);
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

// Checks all colliders in full, so direct writes to static ones show at once. Waiting velocities
// and impulses are handed to Bullet as well, but no time passes.
void PhysicsWorld::SyncTransforms() { impl_->SyncAll(true); }

void PhysicsWorld::OnColliderChanged(Collider& c) {
  const int32_t slot = PhysicsAccess::Slot(c);
  if (slot < 0) return;
  const PhysicsRecord& r = impl_->records[slot];
  // A trigger flag or shape change can make a different collider the body's carrier, so the whole
  // object is rebuilt. A collider outside the world needs nothing, as it's built fresh when
  // enabled.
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
  // Bullet passes new gravity on to awake bodies alone. The loop reaches sleeping ones as well and
  // wakes them, so a body resting on the floor lifts off when gravity turns upward.
  for (PhysicsRecord& r : impl_->records)
    if (r.body && r.driver) {
      if (r.gravity_applied) r.body->setGravity(ToBt(g));
      r.body->activate(true);
    }
}

const std::vector<DebugLine>& PhysicsWorld::debugLines() const { return impl_->debug_lines; }
void PhysicsWorld::AddDebugLine(const DebugLine& line) { impl_->AddDebugLine(line); }
int PhysicsWorld::bodyCount() const { return impl_->body_count; }

// Replaces the contents of out with the triangles of solid colliders, leaving out controllers,
// triggers and the carriers of dynamic bodies. It asks the colliders themselves, so builds that
// are still waiting don't matter. Each source names its own run of triangles.
void PhysicsWorld::CollectStaticGeometry(StaticGeometry& out) {
  out.vertices.clear();
  out.triangles.clear();
  out.sources.clear();
  struct Entry {
    Collider* collider;
    bool moves;
  };
  std::vector<Entry> colliders;
  for (const PhysicsRecord& r : impl_->records) {
    if (!r.id) continue;
    Collider& c = *r.collider;
    if (dynamic_cast<CharacterController*>(&c) || c.isTrigger()) continue;
    Rigidbody* rb = c.attachedRigidbody();
    if (rb && !rb->isKinematic() && Impl::DriverOf(*r.object) == &c) continue;
    colliders.push_back({&c, rb != nullptr || r.promoted});
  }
  // Creation order, so the result doesn't depend on how slots were reused.
  std::sort(colliders.begin(), colliders.end(), [](const Entry& a, const Entry& b) {
    return a.collider->sequence() < b.collider->sequence();
  });
  for (const auto& [c, moves] : colliders) {
    StaticGeometry::Source source;
    source.collider = Ref<Collider>(c);
    // Three indices make a triangle: if an earlier box left 36, this source starts at triangle 12.
    source.first_triangle = static_cast<int>(out.triangles.size() / 3);
    c->AppendWorldTriangles(out.vertices, out.triangles);
    source.triangle_count = static_cast<int>(out.triangles.size() / 3) - source.first_triangle;
    source.layer = c->gameObject().layer();
    source.kinematic = moves;
    out.sources.push_back(source);
  }
}

// Brings the controller's own body up to date right before a move and returns its shape. On false,
// the controller is disabled or has no body, and the sweep and push-out calls must not follow.
bool PhysicsWorld::PrepareController(CharacterController& cc, ColliderShape& shape) {
  if (!cc.isActiveAndEnabled()) return false;
  impl_->BuildPending();
  const int32_t slot = PhysicsAccess::Slot(cc);
  if (slot < 0) return false;
  PhysicsRecord& r = impl_->records[slot];
  const ColliderShape s = cc.worldShape();
  if (!SameDimensions(s, r.shape) || !r.body) {
    impl_->Build(slot);
  } else if (!SamePose(s, r.shape)) {
    impl_->MoveRecord(slot, s);
  }
  if (!r.body) return false;
  // Noted even if the move touches nothing, since ScanContacts then has to forget the touches of
  // earlier moves.
  r.moved = true;
  shape = r.shape;
  return true;
}

// Tests the path with an upright capsule of the given size, leaving the controller's body where it
// is. It finds the first obstacle that ControllerBlockedBy accepts; hit is left alone when the
// result is false.
bool PhysicsWorld::SweepController(const CharacterController& cc, const ColliderShape& shape,
                                   const Vector3& from, const Vector3& to, ControllerHit& hit) {
  const float length = glm::length(to - from);
  if (length < 1e-7f) return false;
  const PhysicsRecord& self = impl_->records[PhysicsAccess::Slot(cc)];
  btCapsuleShape capsule(shape.radius, 2 * shape.half_height);
  const btVector3 bt_from = ToBt(from), bt_to = ToBt(to);
  Impl::SweepCallback cb(*impl_, self, bt_from, bt_to);
  impl_->world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), bt_from),
                               btTransform(btQuaternion::getIdentity(), bt_to), cb);
  if (!cb.hasHit()) return false;
  hit.point = FromBt(cb.m_hitPointWorld);
  const Vector3 n = FromBt(cb.m_hitNormalWorld);
  const float n_len = glm::length(n);
  // If Bullet gives no usable normal, the one facing back along the motion stands in, so the
  // caller still gets a unit vector.
  hit.normal = n_len > 1e-12f ? n / n_len : (from - to) / length;
  hit.distance = cb.m_closestHitFraction * length;
  // RecordControllerHit uses the slot to note the touch for the contact scan.
  hit.slot = cb.m_hitCollisionObject->getUserIndex();
  return true;
}

// Moves the capsule out of its deepest overlap and looks again, at most four times, because
// leaving one wall can push it into another. Overlaps that remain after that are left. The body
// ends at the returned centre, but its broad-phase bounds aren't refreshed here; PlaceController
// does that.
Vector3 PhysicsWorld::Depenetrate(const CharacterController& cc, const ColliderShape& shape,
                                  const Vector3& center) {
  (void)shape;
  const PhysicsRecord& self = impl_->records[PhysicsAccess::Slot(cc)];
  btRigidBody& body = *self.body;
  Vector3 c = center;
  for (int iteration = 0; iteration < 4; ++iteration) {
    body.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(c)));
    Impl::PenetrationCallback cb(*impl_, self);
    impl_->world.contactTest(&body, cb);
    if (cb.deepest > -1e-4f) break;
    // Goes slightly past the surface: an overlap of 0.02 moves the capsule 0.0201, so the same
    // contact isn't found again.
    c += FromBt(cb.normal) * (-cb.deepest + 1e-4f);
  }
  body.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(c)));
  return c;
}

void PhysicsWorld::PlaceController(const CharacterController& cc, const Vector3& center) {
  const int32_t slot = PhysicsAccess::Slot(cc);
  if (slot < 0) return;
  PhysicsRecord& r = impl_->records[slot];
  if (!r.body) return;
  r.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  impl_->world.updateSingleAabb(r.body.get());
  // Taken from the component, which should already be at its new place. The next sync then finds
  // no difference and doesn't treat the controller's own move as one made by other code.
  r.shape = cc.worldShape();
}

void PhysicsWorld::RecordControllerHit(const CharacterController& cc, const ControllerHit& hit) {
  const int32_t slot = PhysicsAccess::Slot(cc);
  if (slot < 0 || hit.slot < 0) return;
  PhysicsRecord& r = impl_->records[slot];
  // Several sweeps in a step often meet the same floor; one entry per collider keeps the list
  // short and gives the callback the point and normal of the first touch.
  for (const SweepContact& h : r.hits)
    if (h.slot == hit.slot) return;  // the first touch of a step counts
  r.hits.push_back({hit.slot, impl_->records[hit.slot].id, hit.point, hit.normal});
}

REACH_WORLD_SYSTEM(PhysicsWorld, 10);

}  // namespace reach
