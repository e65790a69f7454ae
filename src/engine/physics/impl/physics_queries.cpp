// Ray casts behind Physics::Raycast (a nearest-first walk of the broad
// phase with exact tests per collider), and the static geometry handed to
// navigation.

#include <algorithm>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/impl/physics_bullet.h"

namespace reach {
namespace {

// Rays run a little past their end so a surface exactly at the end is found;
// hits are then kept up to max_distance plus the tolerance.
constexpr float kRayExtension = 1e-3f;
// Smaller than the extension, so a surface at the end is reached first and then judged by this
// tighter bound.
constexpr float kRayTolerance = 1e-4f;
// Keeps an infinite max_distance finite; infinity times a zero direction component would give NaN
// end points.
constexpr float kMaxRayLength = 1e5f;
// Shortens only the drawn line, not the query.
constexpr float kDebugRayLength = 1000;

struct MeshRayCallback final : btTriangleRaycastCallback {
  MeshRayCallback(const btVector3& from, const btVector3& to)
      : btTriangleRaycastCallback(from, to, 0) {}
  // The returned fraction becomes the callback's new `m_hitFraction`, so each later report is
  // nearer and overwriting the normal leaves the nearest one.
  btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
    best_normal = normal;
    hit = true;
    return fraction;  // later triangles must beat it
  }
  btVector3 best_normal{0, 0, 0};
  bool hit = false;
};

// Where the ray enters a node's box, or infinity when it misses it
// within `limit`.
float RayEnter(const btDbvtVolume& box, const Vector3& origin, const Vector3& inv_dir,
               float limit) {
  const btVector3& lo = box.Mins();
  const btVector3& hi = box.Maxs();
  // Starting at zero makes a ray that begins inside the box enter at 0. From x = 0 along +x, a box
  // spanning 2 to 4 is entered at 2.
  float enter = 0, exit = limit;
  for (int i = 0; i < 3; ++i) {
    float t0 = (lo[i] - origin[i]) * inv_dir[i];
    float t1 = (hi[i] - origin[i]) * inv_dir[i];
    // A negative direction meets the high face first. A zero one gives infinities: of opposite
    // signs between the faces, which narrow nothing, or of the same sign outside them, which is a
    // miss.
    if (t0 > t1) std::swap(t0, t1);
    // NaN (a zero direction on a box face) compares false: no narrowing.
    if (t0 > enter) enter = t0;
    if (t1 < exit) exit = t1;
    if (enter > exit) return std::numeric_limits<float>::infinity();
  }
  return enter;
}

}  // namespace

// `dir` has unit length, so `t` is a distance. `t` and `normal` mean something only once `slot` is
// no longer negative.
struct PhysicsWorld::Impl::RayQuery {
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

bool PhysicsWorld::Impl::RayTest(const PhysicsRecord& r, const RayQuery& q, float limit, float& t,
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
  // Bullet reports hits as a fraction of the segment, so this same length turns them back into
  // distances. For a limit of 10 the segment is 10.001 long, and a hit at fraction 0.5 lies at
  // 5.0005.
  const float length = limit + kRayExtension;
  const btVector3 from = ToBt(q.origin);
  const btVector3 to = ToBt(q.origin + q.dir * length);
  if (auto* tri = dynamic_cast<btBvhTriangleMeshShape*>(r.bt_shape.get())) {
    // The triangles are in the shape's local space, so the ray is taken there. The pose is only a
    // rotation and a translation, so fractions carry over unchanged and the normal needs just the
    // rotation.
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
  // Discards hits found in the extension beyond the limit.
  return t >= 0 && t <= limit;
}

void PhysicsWorld::Impl::RayCandidate(const btBroadphaseProxy* proxy, RayQuery& q) const {
  const PhysicsRecord& r = RecordOf(proxy);
  if (r.trigger && !q.hit_triggers) return;
  if (!q.mask.Contains(r.object->layer())) return;
  // Once something is hit, its distance becomes the limit for the rest, so later tests look no
  // further.
  const float limit = q.slot >= 0 ? q.t : q.max_t + kRayTolerance;
  float t;
  Vector3 n;
  // `q.t` starts at 0, so the first hit must be accepted by the slot test. After that only a
  // strictly nearer one replaces it, and on a tie the first found stays.
  if (RayTest(r, q, limit, t, n) && (q.slot < 0 || t < q.t)) {
    q.t = t;
    q.normal = n;
    q.slot = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
  }
}

void PhysicsWorld::Impl::RayWalk(RayQuery& q) {
  const Vector3 inv{1 / q.dir.x, 1 / q.dir.y, 1 / q.dir.z};
  const float reach = q.max_t + kRayExtension;
  // The broad phase keeps two trees, and the best hit carries over from the first to prune the
  // second. `ray_stack` is shared scratch space, so walks must not be nested.
  for (const btDbvt& tree : broadphase.m_sets) {
    if (!tree.m_root) continue;
    ray_stack.clear();
    ray_stack.push_back({tree.m_root, 0});
    while (!ray_stack.empty()) {
      const auto [node, entered] = ray_stack.back();
      ray_stack.pop_back();
      const float limit = q.slot >= 0 ? q.t : reach;
      // A node may have been pushed before a nearer hit was found; it is dropped here without
      // opening it.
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
      // A missed child has an infinite entry distance and fails this test, so it isn't pushed.
      if (t_far <= limit) ray_stack.push_back({node->childs[1 - near], t_far});
      if (t_near <= limit) ray_stack.push_back({node->childs[near], t_near});
    }
  }
}

bool PhysicsWorld::Impl::Raycast(const Vector3& origin, const Vector3& direction,
                                 float max_distance, RaycastHit* hit, LayerMask mask) {
  // Has to come before the walk, which finds only what is already in the broad phase trees.
  BuildPending();
  const float len = glm::length(direction);
  // Written as negations so that NaN is rejected too. A distance of zero is allowed.
  if (!(len > 1e-12f) || !(max_distance >= 0)) return false;
  RayQuery q;
  q.origin = origin;
  q.dir = direction / len;
  q.max_t = std::min(max_distance, kMaxRayLength);
  q.mask = mask;
  q.hit_triggers = queries_hit_triggers;
  RayWalk(q);
  const bool found = q.slot >= 0;
  // Drawn at the query's length even when something nearer was hit: green for a hit, red for a
  // miss.
  AddDebugLine({origin, origin + q.dir * std::min(q.max_t, kDebugRayLength),
                found ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1}});
  // On a miss the caller's `hit` is untouched. On a hit the distance may exceed max_distance by up
  // to the ray tolerance.
  if (found && hit) {
    hit->collider = Ref<Collider>(records[q.slot].collider);
    hit->point = origin + q.dir * q.t;
    hit->normal = q.normal;
    hit->distance = q.t;
  }
  return found;
}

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
    // An id of zero marks a slot not in use, whose collider must not be read.
    if (!r.id) continue;
    Collider& c = *r.collider;
    if (dynamic_cast<CharacterController*>(&c) || c.isTrigger()) continue;
    Rigidbody* rb = c.attachedRigidbody();
    // The collider that drives a non-kinematic body is left out because the simulation moves it.
    // Kinematic ones stay in and are flagged as moving.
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
    // Three indices make a triangle: with 36 already in the list, this source starts at triangle
    // 12. A collider that adds none still gets an entry, with a count of zero.
    source.first_triangle = static_cast<int>(out.triangles.size() / 3);
    c->AppendWorldTriangles(out.vertices, out.triangles);
    source.triangle_count = static_cast<int>(out.triangles.size() / 3) - source.first_triangle;
    source.layer = c->gameObject().layer();
    source.kinematic = moves;
    out.sources.push_back(source);
  }
}

}  // namespace reach
