// The physics components' settings, shapes and registrations, and the
// Physics facade. The simulation itself lives in physics_world.cpp.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/impl/physics_shapes.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/model.h"
#include "engine/render/render_components.h"

namespace reach {

using physics_detail::Pose;
using physics_detail::WorldPose;

namespace {

// A shape centred at `center` (local) on the component's object.
ColliderShape Placed(const Component& c, ColliderShapeKind kind, const Vector3& center) {
  const Pose pose = WorldPose(c.transform());
  ColliderShape s;
  s.kind = kind;
  s.origin = pose.position;
  s.rotation = pose.rotation;
  s.scale = pose.scale;
  // The scaled offset stays in the object's own axes; only `position` has the rotation applied.
  // With center (0,1,0), scale 2 and a quarter turn about z, `offset` is (0,2,0) and `position` is
  // the origin plus (-2,0,0).
  s.offset = center * pose.scale;
  s.position = pose.position + pose.rotation * s.offset;
  return s;
}

// Drops the signs, so a mirrored (negative) scale still gives a positive radius.
float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Null when there is no current world or it has no physics system. The facade functions below all
// go through this and pick their own fallback.
PhysicsWorld* CurrentPhysics() {
  World* w = World::Current();
  return w ? w->GetSystem<PhysicsWorld>() : nullptr;
}

}  // namespace

// ---- contacts and hits ----

GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }

// Null when the collider reference no longer resolves, or when the hit was never filled in.
Transform* RaycastHit::transform() const {
  Collider* c = collider.get();
  return c ? &c->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider.get();
  return c ? c->attachedRigidbody() : nullptr;
}

// ---- colliders ----

Rigidbody* Collider::attachedRigidbody() const {
  // A disabled or inactive body counts as none, so the collider is then treated as having no body,
  // both in collision reports and in the static geometry collection.
  Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
  return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

void Collider::AppendWorldTriangles(std::vector<Vector3>& vertices,
                                    std::vector<int>& triangles) const {
  // The shape is worked out anew from the current transform on each call. Triangles go after what
  // the vectors already hold, which lets CollectStaticGeometry measure each collider's share by
  // the growth.
  physics_detail::AppendShapeTriangles(worldShape(), vertices, triangles);
}

void Collider::Reflect(TypeBuilder<Collider>& t) { t.Field("isTrigger", &Collider::is_trigger_); }

void Collider::SettingsChanged() {
  // A negative slot means the physics world holds no record of this collider, so there is nothing
  // to update. The new settings are picked up whenever worldShape() is next called.
  if (physics_slot_ < 0) return;
  if (auto* physics = world().GetSystem<PhysicsWorld>()) physics->OnColliderChanged(*this);
}

ColliderShape BoxCollider::worldShape() const {
  ColliderShape s = Placed(*this, ColliderShapeKind::Box, center_);
  // The absolute value keeps extents positive under a mirrored scale or a negative size: size 2 at
  // scale -3 gives -6, then 6, then a half extent of 3.
  s.half_extents = glm::abs(size_ * s.scale) * 0.5f;
  return s;
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Base<Collider>();
  t.Field("center", &BoxCollider::center_);
  t.Field("size", &BoxCollider::size_);
}

ColliderShape SphereCollider::worldShape() const {
  ColliderShape s = Placed(*this, ColliderShapeKind::Sphere, center_);
  // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 at scale
  // (1,-3,2) becomes 1.5. A negative radius counts as zero.
  s.radius = std::max(0.0f, radius_) * MaxAbs(MaxAbs(s.scale.x, s.scale.y), s.scale.z);
  return s;
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Base<Collider>();
  t.Field("center", &SphereCollider::center_);
  t.Field("radius", &SphereCollider::radius_);
}

ColliderShape CapsuleCollider::worldShape() const {
  ColliderShape s = Placed(*this, ColliderShapeKind::Capsule, center_);
  // Clamped because it indexes the scale vector below; a loaded direction of 5 becomes 2.
  s.axis = std::clamp(direction_, 0, 2);
  // The radius follows the larger scale of the two axes across the capsule; for axis 1 those are 2
  // and 0.
  s.radius = std::max(0.0f, radius_) * MaxAbs(s.scale[(s.axis + 1) % 3], s.scale[(s.axis + 2) % 3]);
  // The height includes both round caps, so it can't be less than two radii. Unscaled, height 2
  // and radius 0.5 leave a half_height of 0.5; height 0.5 is raised to 1, leaving 0, a sphere.
  const float length = std::max(height_ * std::fabs(s.scale[s.axis]), 2 * s.radius);
  s.half_height = length * 0.5f - s.radius;
  return s;
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Base<Collider>();
  t.Field("center", &CapsuleCollider::center_);
  t.Field("radius", &CapsuleCollider::radius_);
  t.Field("height", &CapsuleCollider::height_);
  t.Field("direction", &CapsuleCollider::direction_);
}

// Defined here, where Mesh is a complete type, as destroying the owned `model_mesh_` requires.
MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetSharedMesh(Ref<Mesh> mesh) {
  shared_mesh_ = mesh;
  // Raised before the world is told, so a shape made from then on carries a new revision, even if
  // the new mesh has the same vertex and index counts.
  ++mesh_version_;
  SettingsChanged();
}

// The mesh built from the previous model isn't cleared here; MeshInUse() sees that the handle or
// node name differs and rebuilds on its next call.
void MeshCollider::SetModel(Ref<Model> model, std::string node) {
  model_ = model;
  node_ = std::move(node);
  SettingsChanged();
}

// A model takes precedence over the shared mesh, which serves only while the model reference
// resolves to nothing. The flattened model is cached by model handle and node name.
const Mesh* MeshCollider::MeshInUse() const {
  const Model* model = model_.get();
  if (!model) return shared_mesh_.get();
  if (model_mesh_ && built_from_ == model->handle() && built_node_ == node_)
    return model_mesh_.get();
  // The same Mesh object is refilled on a rebuild, so its address doesn't change. Comparing
  // pointers can't reveal new contents; `model_builds_` does that through the revision.
  if (!model_mesh_) model_mesh_ = std::make_unique<Mesh>();
  Mesh& out = *model_mesh_;
  out.vertices.clear();
  out.normals.clear();
  out.triangles.clear();
  const int only = node_.empty() ? -1 : model->FindNode(node_);
  // With the node missing, `only` stays negative and the loop below skips all nodes. The empty
  // result is cached like any other, so the error is logged once per model and node name, not on
  // each call.
  if (!node_.empty() && only < 0)
    Log::EngineError("MeshCollider on " + gameObject().name() + ": the model has no node \"" +
                     node_ + "\"; it collides with nothing");
  const auto& nodes = model->nodes();
  for (size_t n = 0; n < nodes.size(); ++n) {
    if (!node_.empty() && static_cast<int>(n) != only) continue;
    // For a whole model each node is placed by its model matrix. A single named node keeps its own
    // local space, so the component's transform alone places it, and its child nodes are not
    // included.
    const Matrix4 placed = node_.empty() ? nodes[n].model_matrix : Matrix4{1};
    for (const ModelPrimitive& p : nodes[n].primitives) {
      // Indices count from zero within each primitive, so they are shifted past the vertices
      // already present: after a primitive of 24 vertices, index 3 becomes 27.
      const int base = static_cast<int>(out.vertices.size());
      for (const Vector3& v : p.positions) out.vertices.push_back(Vector3(placed * Vector4(v, 1)));
      for (uint32_t i : p.indices) out.triangles.push_back(base + static_cast<int>(i));
    }
  }
  built_from_ = model->handle();
  built_node_ = node_;
  ++model_builds_;
  return model_mesh_.get();
}

ColliderShape MeshCollider::worldShape() const {
  ColliderShape s = Placed(*this, ColliderShapeKind::Mesh, Vector3{0, 0, 0});
  const Mesh* mesh = MeshInUse();
  s.mesh = mesh;
  if (mesh) {
    // Any of these changing means a new collision shape.
    uint32_t h = (mesh_version_ + model_builds_ * 7919u) * 2654435761u;
    // Only the counts are hashed, not the contents; the version and build numbers stand for those.
    // Unsigned arithmetic wraps, which is fine for a hash.
    h = (h ^ static_cast<uint32_t>(mesh->vertices.size())) * 2246822519u;
    h = (h ^ static_cast<uint32_t>(mesh->triangles.size())) * 3266489917u;
    // Flipping the lowest bit guarantees that toggling `convex` alone changes the revision.
    s.mesh_revision = h ^ (convex_ ? 1u : 0u);
  }
  return s;
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
  t.Base<Collider>();
  t.Field("sharedMesh", &MeshCollider::shared_mesh_);
  t.Field("convex", &MeshCollider::convex_);
  t.Field("model", &MeshCollider::model_);
  t.Field("node", &MeshCollider::node_);
}

ColliderShape CharacterController::worldShape() const {
  ColliderShape s = Placed(*this, ColliderShapeKind::Capsule, center_);
  // Reset after Placed() has used the object's rotation, so a tilted object still swings the
  // offset centre around while the capsule itself stays vertical.
  s.rotation = Quaternion{1, 0, 0, 0};  // always upright
  s.axis = 1;
  s.radius = std::max(0.0f, radius_) * MaxAbs(s.scale.x, s.scale.z);
  const float length = std::max(height_ * std::fabs(s.scale.y), 2 * s.radius);
  s.half_height = length * 0.5f - s.radius;
  return s;
}

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
  t.Base<Collider>();
  t.Field("center", &CharacterController::center_);
  t.Field("height", &CharacterController::height_);
  t.Field("radius", &CharacterController::radius_);
  t.Field("slopeLimit", &CharacterController::slope_limit_);
  t.Field("stepOffset", &CharacterController::step_offset_);
  t.Field("skinWidth", &CharacterController::skin_width_);
}

// ---- rigid bodies ----

void Rigidbody::SetVelocity(const Vector3& v) {
  velocity_ = v;
  // The flag records that a caller set the velocity, which the value alone can't show, for
  // instance when it is set to zero or to what it already was.
  velocity_set_ = true;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  angular_velocity_ = w;
  angular_velocity_set_ = true;
}

// Reduces the four modes to two sums, a force and an impulse, using the mass at the time of the
// call. With mass 2, a VelocityChange of 3 adds an impulse of 6; changing the mass afterwards
// doesn't rescale what was added.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      force_ += force * mass_;
      break;
    case ForceMode::Impulse:
      impulse_ += force;
      break;
    case ForceMode::VelocityChange:
      impulse_ += force * mass_;
      break;
  }
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass_);
  t.Field("drag", &Rigidbody::drag_);
  t.Field("angularDrag", &Rigidbody::angular_drag_);
  t.Field("useGravity", &Rigidbody::use_gravity_);
  t.Field("isKinematic", &Rigidbody::is_kinematic_);
}

// ---- the facade ----

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float max_distance,
                      RaycastHit& hit, LayerMask mask) {
  PhysicsWorld* p = CurrentPhysics();
  // Without a physics world this is a miss, and `hit` is left as it was.
  return p && p->Raycast(origin, direction, max_distance, &hit, mask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float max_distance,
                      LayerMask mask) {
  PhysicsWorld* p = CurrentPhysics();
  return p && p->Raycast(origin, direction, max_distance, nullptr, mask);
}

bool Physics::queriesHitTriggers() {
  PhysicsWorld* p = CurrentPhysics();
  // Without a physics world the answer is true.
  return !p || p->queriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool on) {
  // With no physics world the setting is dropped, not kept for a later one; SetGravity does the
  // same.
  if (PhysicsWorld* p = CurrentPhysics()) p->SetQueriesHitTriggers(on);
}

Vector3 Physics::gravity() {
  PhysicsWorld* p = CurrentPhysics();
  return p ? p->gravity() : Vector3{0, -9.81f, 0};
}

void Physics::SetGravity(const Vector3& g) {
  if (PhysicsWorld* p = CurrentPhysics()) p->SetGravity(g);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* p = CurrentPhysics()) p->SyncTransforms();
}

std::span<const DebugLine> Physics::DebugLines() {
  PhysicsWorld* p = CurrentPhysics();
  if (!p) return {};
  return p->debugLines();
}

void Physics::DrawLine(const Vector3& from, const Vector3& to, const Color& color) {
  if (PhysicsWorld* p = CurrentPhysics()) p->AddDebugLine({from, to, color});
}

void Physics::ForEachContact(FunctionRef<void(const ContactInfo&)> visit) {
  if (PhysicsWorld* p = CurrentPhysics()) p->ForEachContact(visit);
}

void Physics::CollectStaticGeometry(StaticGeometry& out) {
  if (PhysicsWorld* p = CurrentPhysics()) {
    p->CollectStaticGeometry(out);
  } else {
    // Clears what the caller passed in, so geometry from an earlier call can't linger when there
    // is no world.
    out = StaticGeometry{};
  }
}

}  // namespace reach
