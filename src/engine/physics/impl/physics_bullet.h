#pragma once
// The physics world's private side, shared by its implementation files: the
// records of colliders in the Bullet simulation and PhysicsWorld::Impl.
// Included only by the physics module's impl/ files; never by a public
// header or by game code (it pulls in Bullet).

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/impl/physics_dynamics_world.h"
#include "engine/physics/impl/physics_shapes.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace reach {

// The physics world's access to the private state of the components.
struct PhysicsAccess {
  static int32_t& Slot(Collider& c) { return c.physics_slot_; }
  static int32_t Slot(const Collider& c) { return c.physics_slot_; }
  static void TakeForces(Rigidbody& rb, Vector3& force, Vector3& impulse) {
    force = rb.force_;
    impulse = rb.impulse_;
    rb.force_ = rb.impulse_ = Vector3{0, 0, 0};
  }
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
  static void WriteBack(Rigidbody& rb, const Vector3& v, const Vector3& w, bool sleeping) {
    rb.velocity_ = v;
    rb.angular_velocity_ = w;
    rb.sleeping_ = sleeping;
  }
};

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform PoseOf(const ColliderShape& s) {
  return btTransform(ToBt(s.rotation), ToBt(s.position));
}

// Bullet damps by a fraction per second; drag is a rate: v' = -drag * v.
inline float DampingOf(float drag) { return drag <= 0 ? 0 : 1 - std::exp(-drag); }
// Bullet needs a positive mass for a dynamic body.
inline constexpr float kMinMass = 1e-4f;

enum class BodyKind : uint8_t { Static, Kinematic, Dynamic, Controller };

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
  float mass_applied = 0;
  float drag_applied = 0;
  float angular_drag_applied = 0;
  ColliderShape shape;  // as built or last moved to
  std::unique_ptr<btCollisionShape> bt_shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_interface;
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  std::unique_ptr<btRigidBody> body;
  // Controller: touches of the Moves since the last step, and of the last
  // step that had any Move (kept while the controller stands still).
  bool moved = false;
  std::vector<SweepContact> hits, last_hits;
  static constexpr size_t kControllerHitRoom = 16;
  bool listed = false;  // in the world's list of movers
};

struct PhysicsWorld::Impl {
  struct PairFilter final : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->PairAllowed(impl->RecordOf(p0), impl->RecordOf(p1));
    }
  };

  Impl();
  ~Impl();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PhysicsDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<PhysicsRecord> records;
  // Per slot, what each step's sync reads. Static colliders are checked only
  // when their transform reports a change (Transform::WatchPose); the others
  // (`followers`, by slot) every step.
  struct SyncEntry {
    Transform* transform = nullptr;  // null: nothing to check yet
    bool fast = false;               // a static body, watched for pose changes
  };
  std::vector<SyncEntry> sync;
  std::vector<int32_t> followers, moved_statics;
  bool followers_stale = false;
  void SetSync(int32_t slot, Transform* transform, bool fast);
  // Slots of dynamic bodies and controllers (may hold stale entries).
  std::vector<int32_t> movers;
  size_t audit_cursor = 0;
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
  std::vector<RayNode> ray_stack;

  // --- records: the pair rules ---

  const PhysicsRecord& RecordOf(const btBroadphaseProxy* p) const {
    return records[static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex()];
  }
  const PhysicsRecord& RecordOf(const btCollisionObject* o) const {
    return records[o->getUserIndex()];
  }

  static bool Moves(const PhysicsRecord& r) { return r.kind != BodyKind::Static; }

  // Pairs the broad phase keeps: something on either side moves, and the two
  // are not parts of one object.
  bool PairAllowed(const PhysicsRecord& a, const PhysicsRecord& b) const {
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
    if (&self == &other || other.trigger || !other.body) return false;
    return !InSubtreeOf(other, *self.object);
  }

  // --- records and their bodies (physics_bodies.cpp) ---

  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void MarkDirty(int32_t slot);
  void MarkObjectDirty(GameObject& go);
  // A Rigidbody left (disabled or destroyed): its object's records forget it
  // now and are rebuilt before the next use.
  void DetachRigidbody(Rigidbody& rb);
  void BuildPending();
  // The collider that carries a dynamic body's mass: the object's first
  // non-trigger collider in the world, else its first trigger.
  static Collider* DriverOf(const GameObject& go);
  void DestroyBody(PhysicsRecord& r);
  // Bodies at rest around a collider that leaves would otherwise sleep on
  // in mid-air.
  void WakeAround(const PhysicsRecord& r);
  void Build(int32_t slot);

  // --- before and after each step (physics_world.cpp) ---

  void MoveRecord(int32_t slot, const ColliderShape& s);
  void ApplyBodySettings(PhysicsRecord& r);
  // Compares one collider with what was built and applies the difference.
  void CheckRecord(int32_t slot);
  // `full` checks every collider's settings too; otherwise static ones are
  // checked for moves, and a few of them for settings written directly.
  void SyncAll(World& world, bool full);
  void PruneMovers();
  void WriteBack();
  void AddDebugLine(const DebugLine& line);

  // --- contacts (physics_contacts.cpp) ---

  // Finds this step's touching pairs. Pairs that were touching already only
  // keep their key; new ones get a full entry, to be delivered.
  void ScanContacts();
  void Deliver();

  // --- ray casts (physics_queries.cpp) ---

  struct RayQuery;
  // Exact hit of one collider within the query's current best distance.
  bool RayTest(const PhysicsRecord& r, const RayQuery& q, float limit, float& t,
               Vector3& normal) const;
  // Tests one collider the ray's walk reached, keeping the nearer hit.
  void RayCandidate(const btBroadphaseProxy* proxy, RayQuery& q) const;
  // Nearest-first walk of the broad phase's two trees; boxes beyond the best
  // hit so far are skipped, so a ray that hits something near stops early.
  void RayWalk(RayQuery& q);
  bool Raycast(const Vector3& origin, const Vector3& direction, float max_distance, RaycastHit* hit,
               LayerMask mask);

  // --- the character controller (physics_sweeps.cpp) ---

  struct SweepCallback;
  struct PenetrationCallback;
};

}  // namespace reach
