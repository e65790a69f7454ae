#pragma once
// 3D physics: colliders, rigid bodies, the capsule character controller, ray
// casts, trigger and collision contacts, and a record of debug lines.
//
// Colliders and bodies join the world's physics when they become enabled and
// active and leave it when disabled, deactivated or destroyed. Before each
// fixed step the physics reads the colliders' transforms and changed
// settings (static and kinematic ones follow their transforms; dynamic
// bodies write theirs back after the step). Contacts that began in a step are delivered
// right after it, to OnTriggerEnter / OnCollisionEnter of the components of
// both objects. Which pairs report is fixed in docs/physics.md.
//
// Queries (Raycast, CharacterController::Move) see colliders as they were at
// the last fixed step, plus colliders enabled since; Physics::SyncTransforms
// makes them see code moves at once.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/function_ref.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace reach {

class Mesh;
class Model;
class Rigidbody;
class Collider;
struct PhysicsAccess;

// How AddForce's vector counts; all apply at the next fixed step.
enum class ForceMode {
  Force,           // newtons, acting for the step
  Acceleration,    // m/s², acting for the step (whatever the mass)
  Impulse,         // N·s, all at once
  VelocityChange,  // m/s, all at once (whatever the mass)
};

// Sides of a character controller that touched something in its last Move.
enum CollisionFlags : uint32_t {
  kCollidedNone = 0,
  kCollidedSides = 1u << 0,
  kCollidedAbove = 1u << 1,
  kCollidedBelow = 1u << 2,
};

struct ContactPoint {
  Vector3 point{0, 0, 0};   // world space, between the two surfaces
  Vector3 normal{0, 0, 0};  // unit, from the other collider toward this one
  float separation = 0;     // negative while the shapes overlap
};

// What OnCollisionEnter receives; valid during the call only.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
  int contactCount = 0;            // 1..4
  std::array<ContactPoint, 4> contacts{};

  const ContactPoint& GetContact(int index) const { return contacts[index]; }
  GameObject& gameObject() const;  // of the other collider
  Transform& transform() const;
};

struct RaycastHit {
  Ref<Collider> collider;   // the nearest collider the ray met
  Vector3 point{0, 0, 0};   // world space
  Vector3 normal{0, 0, 0};  // surface normal at the point, unit
  float distance = 0;       // from the ray's origin to the point

  Transform* transform() const;  // of the hit collider; null once it is gone
  Rigidbody* rigidbody() const;  // the hit collider's body, if any
};

struct DebugLine {
  Vector3 from{0, 0, 0};
  Vector3 to{0, 0, 0};
  Color color;
};

enum class ColliderShapeKind { Box, Sphere, Capsule, Mesh };

// A collider's shape in world space, as the physics world builds it: scale is
// baked into the dimensions (a box scales per axis; a sphere by its largest
// axis; a capsule's radius by the larger of its two cross axes).
struct ColliderShape {
  ColliderShapeKind kind = ColliderShapeKind::Box;
  Vector3 origin{0, 0, 0};                 // the transform's world position
  Vector3 offset{0, 0, 0};                 // centre × scale, in the object's local axes
  Vector3 position{0, 0, 0};               // the shape's centre: origin + object rotation × offset
  Quaternion rotation{1, 0, 0, 0};         // the transform's (identity for a character controller)
  Vector3 half_extents{0.5f, 0.5f, 0.5f};  // Box
  float radius = 0.5f;                     // Sphere, Capsule
  float half_height = 0;                   // Capsule: half the straight part, caps excluded
  int axis = 1;                            // Capsule: 0 x, 1 y, 2 z (local)
  Vector3 scale{1, 1, 1};      // the transform's lossy scale (Mesh: applied to vertices)
  const Mesh* mesh = nullptr;  // Mesh: vertices in the object's local space
  uint32_t mesh_revision = 0;  // Mesh: changes when its collision shape must be rebuilt

  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// Base of every collider. Abstract: add a BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider or CharacterController.
class Collider : public Component {
 public:
  // A trigger reports overlaps (OnTriggerEnter) instead of colliding.
  bool isTrigger() const { return is_trigger_; }
  void SetTrigger(bool trigger) {
    is_trigger_ = trigger;
    SettingsChanged();
  }

  // The enabled Rigidbody on this collider's own object, or null.
  Rigidbody* attachedRigidbody() const;

  // Shape in world space from the transform and settings as they are now.
  virtual ColliderShape worldShape() const = 0;
  // Appends the shape's world-space triangles (spheres and capsules coarsely
  // tessellated), three indices per triangle into `vertices`.
  void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& triangles) const;

  static void Reflect(TypeBuilder<Collider>& t);

 protected:
  Collider() = default;
  // Setters call this so the physics world rebuilds the shape at the next
  // step. Fields written directly (an inspector) are found by
  // Physics::SyncTransforms, or by the world's rolling check within a second.
  void SettingsChanged();

 private:
  friend struct PhysicsAccess;
  bool is_trigger_ = false;
  int32_t physics_slot_ = -1;  // its entry in the physics world, -1 when out of it
};

class BoxCollider final : public Collider {
 public:
  const Vector3& center() const { return center_; }  // local space
  void SetCenter(const Vector3& c) {
    center_ = c;
    SettingsChanged();
  }
  const Vector3& size() const { return size_; }  // local space, full edge lengths
  void SetSize(const Vector3& s) {
    size_ = s;
    SettingsChanged();
  }

  ColliderShape worldShape() const override;
  static void Reflect(TypeBuilder<BoxCollider>& t);

 private:
  Vector3 center_{0, 0, 0};
  Vector3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
 public:
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c) {
    center_ = c;
    SettingsChanged();
  }
  float radius() const { return radius_; }
  void SetRadius(float r) {
    radius_ = r;
    SettingsChanged();
  }

  ColliderShape worldShape() const override;
  static void Reflect(TypeBuilder<SphereCollider>& t);

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c) {
    center_ = c;
    SettingsChanged();
  }
  float radius() const { return radius_; }
  void SetRadius(float r) {
    radius_ = r;
    SettingsChanged();
  }
  // Total length along the axis, caps included; never less than 2 * radius.
  float height() const { return height_; }
  void SetHeight(float h) {
    height_ = h;
    SettingsChanged();
  }
  int direction() const { return direction_; }  // local axis: 0 x, 1 y, 2 z
  void SetDirection(int axis) {
    direction_ = axis;
    SettingsChanged();
  }

  ColliderShape worldShape() const override;
  static void Reflect(TypeBuilder<CapsuleCollider>& t);

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

// A triangle mesh. Static and kinematic ones collide with their exact
// triangles (both faces); a dynamic body, or `convex` set, uses the convex
// hull of the vertices. Changing the mesh's vertices in place takes effect
// when the vertex or triangle count changes, or after SetSharedMesh. A
// `model` takes the place of `sharedMesh`: its triangles as a MeshRenderer
// with the same `model` and `node` draws them.
class MeshCollider final : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;

  const Ref<Mesh>& sharedMesh() const { return shared_mesh_; }
  void SetSharedMesh(Ref<Mesh> mesh);
  bool convex() const { return convex_; }
  void SetConvex(bool convex) {
    convex_ = convex;
    SettingsChanged();
  }
  // Every node of the model in its rest pose; with `node` named, only that
  // node's triangles, in this object's own space (one object per node). A
  // node the model lacks gives no triangles (and one engine error).
  const Ref<Model>& model() const { return model_; }
  const std::string& node() const { return node_; }
  void SetModel(Ref<Model> model, std::string node = {});

  ColliderShape worldShape() const override;
  static void Reflect(TypeBuilder<MeshCollider>& t);

 private:
  friend struct PhysicsAccess;
  const Mesh* MeshInUse() const;

  Ref<Mesh> shared_mesh_;
  bool convex_ = false;
  uint32_t mesh_version_ = 0;  // bumped by SetSharedMesh so the shape is rebuilt
  Ref<Model> model_;
  std::string node_;
  // The model's triangles, made on first use and again when model or node change.
  mutable std::unique_ptr<Mesh> model_mesh_;
  mutable ObjectHandle built_from_;
  mutable std::string built_node_;
  mutable uint32_t model_builds_ = 0;
};

// Makes the colliders of its object a rigid body. Kinematic bodies follow
// their transforms; dynamic ones are moved by the simulation, which writes
// their transforms after each step. A dynamic body's shape is the first
// non-trigger collider of its object (else its first trigger); its other
// colliders follow the object as kinematic ones do.
class Rigidbody final : public Component {
 public:
  float mass() const { return mass_; }  // kg, > 0
  void SetMass(float kg) { mass_ = kg; }
  float drag() const { return drag_; }  // linear damping, 1/s
  void SetDrag(float d) { drag_ = d; }
  float angularDrag() const { return angular_drag_; }
  void SetAngularDrag(float d) { angular_drag_ = d; }
  bool useGravity() const { return use_gravity_; }
  void SetUseGravity(bool on) { use_gravity_ = on; }
  // Takes effect at the next step: a body made dynamic starts falling then.
  bool isKinematic() const { return is_kinematic_; }
  void SetKinematic(bool kinematic) { is_kinematic_ = kinematic; }

  // World space, m/s, as of the last step or as last set.
  const Vector3& velocity() const { return velocity_; }
  void SetVelocity(const Vector3& v);
  // World space, radians per second.
  const Vector3& angularVelocity() const { return angular_velocity_; }
  void SetAngularVelocity(const Vector3& w);
  // World-space force, applied through the body's centre at the next step.
  // Kinematic bodies ignore forces.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // True while the simulation has put the body to rest.
  bool IsSleeping() const { return sleeping_; }

  static void Reflect(TypeBuilder<Rigidbody>& t);

 private:
  friend struct PhysicsAccess;
  float mass_ = 1;
  float drag_ = 0;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;
  bool velocity_set_ = false;
  bool angular_velocity_set_ = false;
  bool sleeping_ = false;
  Vector3 velocity_{0, 0, 0};
  Vector3 angular_velocity_{0, 0, 0};
  Vector3 force_{0, 0, 0};    // newtons, until the next step
  Vector3 impulse_{0, 0, 0};  // N·s, until the next step
};

// An upright capsule moved by code: Move collides and slides along what it
// meets, climbs steps up to stepOffset, stands on slopes up to slopeLimit and
// keeps skinWidth of clearance. It is a kinematic body to everything else:
// it enters triggers, blocks dynamic bodies and is found by ray casts. It
// never collides with colliders on its own object or below it in the
// hierarchy. `isTrigger` has no effect on it.
class CharacterController final : public Collider {
 public:
  // Total height, caps included (never less than 2 * radius), and radius.
  float height() const { return height_; }
  void SetHeight(float h) {
    height_ = h;
    SettingsChanged();
  }
  float radius() const { return radius_; }
  void SetRadius(float r) {
    radius_ = r;
    SettingsChanged();
  }
  const Vector3& center() const { return center_; }  // local space
  void SetCenter(const Vector3& c) {
    center_ = c;
    SettingsChanged();
  }
  float slopeLimit() const { return slope_limit_; }  // degrees from level ground
  void SetSlopeLimit(float degrees) { slope_limit_ = degrees; }
  float stepOffset() const { return step_offset_; }
  void SetStepOffset(float h) { step_offset_ = h; }
  float skinWidth() const { return skin_width_; }
  void SetSkinWidth(float w) { skin_width_ = w; }

  // Moves by `motion` (world space, this step's displacement, not a speed).
  // Does nothing on a disabled or inactive controller.
  CollisionFlags Move(const Vector3& motion);

  // Whether the last Move ended standing on ground within the slope limit.
  bool isGrounded() const { return grounded_; }
  // Displacement of the last Move divided by the frame's delta time.
  const Vector3& velocity() const { return velocity_; }
  CollisionFlags collisionFlags() const { return flags_; }

  ColliderShape worldShape() const override;
  static void Reflect(TypeBuilder<CharacterController>& t);

 private:
  float height_ = 2;
  float radius_ = 0.5f;
  Vector3 center_{0, 0, 0};
  float slope_limit_ = 45;
  float step_offset_ = 0.3f;
  float skin_width_ = 0.08f;
  bool grounded_ = false;
  Vector3 velocity_{0, 0, 0};
  CollisionFlags flags_ = kCollidedNone;
};

// A point where two colliders touch, as the last fixed step left them (the
// debug drawing's view of contacts).
struct ContactInfo {
  Collider* a = nullptr;  // valid during the visit only
  Collider* b = nullptr;
  ContactPoint point;    // its normal from b toward a
  bool trigger = false;  // an overlap with a trigger
};

// The walkable static geometry of a world, for navigation builders: every
// enabled non-trigger collider that is not simulated as a dynamic body and
// is not a character controller, as world-space triangles.
struct StaticGeometry {
  struct Source {
    Ref<Collider> collider;
    int first_triangle = 0;  // index into triangles / 3
    int triangle_count = 0;
    int layer = 0;
    bool kinematic = false;  // has a kinematic Rigidbody, or code has moved it
  };
  std::vector<Vector3> vertices;
  std::vector<int> triangles;  // three indices per triangle
  std::vector<Source> sources;
};

// Queries and settings of the current world's physics.
namespace Physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Every layer except 2, "Ignore Raycast".
inline constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};

// The nearest collider along the ray within max_distance (inclusive) whose
// layer is in `mask`; triggers count when queriesHitTriggers() is on. A ray
// that starts inside a box, sphere or capsule does not hit it. `direction`
// need not be unit length. Records a debug line, green on a hit, red on a miss.
bool Raycast(const Vector3& origin, const Vector3& direction, float max_distance, RaycastHit& hit,
             LayerMask mask = kDefaultRaycastLayers);
bool Raycast(const Vector3& origin, const Vector3& direction, float max_distance = kInfinity,
             LayerMask mask = kDefaultRaycastLayers);

// Whether ray casts find trigger colliders; on by default, per world.
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool on);

Vector3 gravity();  // m/s², default (0, -9.81, 0)
void SetGravity(const Vector3& g);

// Reads every collider's transform now, as the next step would.
void SyncTransforms();

// Lines recorded during this frame (ray casts and DrawLine); cleared when the
// next frame begins. At most a few thousand per frame are kept.
std::span<const DebugLine> DebugLines();
void DrawLine(const Vector3& from, const Vector3& to, const Color& color);

// Every touching point of the pairs that report contacts: the simulation's,
// as of the last fixed step, and the character controllers' touches of
// their last moves. Read-only; allocates nothing.
void ForEachContact(FunctionRef<void(const ContactInfo&)> visit);

// Replaces `out` with the static geometry of the current world.
void CollectStaticGeometry(StaticGeometry& out);

}  // namespace Physics

}  // namespace reach
