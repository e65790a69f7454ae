#pragma once
// The physics of one World: owns the simulation (Bullet, kept out of this
// header), follows colliders and bodies through their life, steps once per
// fixed step and delivers the contacts that began in it. Game code uses
// physics.h; this is the engine side.

#include <memory>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/world_system.h"
#include "engine/physics/physics.h"

namespace reach {

class PhysicsWorld final : public WorldSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void OnComponentEnabled(Component& c) override;
  void OnComponentDisabled(Component& c) override;
  void OnComponentDestroyed(Component& c) override;
  void BeginFrame() override;
  // Syncs transforms, runs one simulation step of exactly `dt`, writes the
  // dynamic bodies back and delivers the contacts that began. Static
  // colliders are checked for moves each step; for settings written without
  // their setters, a few of them each step.
  void FixedStep(float dt) override;

  // A collider's settings changed (its setters call this).
  void OnColliderChanged(Collider& c);

  // --- queries and settings behind the Physics facade ---
  bool Raycast(const Vector3& origin, const Vector3& direction, float max_distance, RaycastHit* hit,
               LayerMask mask);
  void SyncTransforms();
  bool queriesHitTriggers() const;
  void SetQueriesHitTriggers(bool on);
  Vector3 gravity() const;
  void SetGravity(const Vector3& g);
  const std::vector<DebugLine>& debugLines() const;
  void AddDebugLine(const DebugLine& line);

  // See Physics::ForEachContact.
  void ForEachContact(FunctionRef<void(const ContactInfo&)> visit) const;
  // Collision objects in the simulation now (tests and tools).
  int bodyCount() const;
  // See Physics::CollectStaticGeometry.
  void CollectStaticGeometry(StaticGeometry& out);

  // --- the character controller's moves run on these ---
  struct ControllerHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // from the surface toward the controller
    float distance = 0;       // along the sweep
    int32_t slot = -1;        // entry of the collider that was hit
  };
  // Builds or refreshes the controller's capsule; false when it can't take
  // part (disabled, inactive). `shape` receives its world shape.
  bool PrepareController(CharacterController& cc, ColliderShape& shape);
  // Sweeps the capsule `shape` from `from` to `to` (centres, world space)
  // against what the controller collides with. Hits that the motion leaves
  // or grazes are ignored.
  bool SweepController(const CharacterController& cc, const ColliderShape& shape,
                       const Vector3& from, const Vector3& to, ControllerHit& hit);
  // Pushes a capsule centred at `center` out of static and kinematic
  // geometry; returns the corrected centre.
  Vector3 Depenetrate(const CharacterController& cc, const ColliderShape& shape,
                      const Vector3& center);
  // Places the controller's capsule at `center` (after the transform moved).
  void PlaceController(const CharacterController& cc, const Vector3& center);
  // Remembers a touch for this step's collision reports.
  void RecordControllerHit(const CharacterController& cc, const ControllerHit& hit);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace reach
