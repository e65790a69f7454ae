#pragma once
// A bare Bullet world for benchmarks to measure the physics world against:
// the same shapes, step and queries, none of the engine's bookkeeping (no
// components, transforms, sync, write-back or contact reports).

#include <memory>

#include "engine/core/math.h"

namespace reach {

class PhysicsBaseline {
 public:
  enum class Kind { Static, Trigger, Dynamic };

  PhysicsBaseline();
  ~PhysicsBaseline();
  PhysicsBaseline(const PhysicsBaseline&) = delete;
  PhysicsBaseline& operator=(const PhysicsBaseline&) = delete;

  // Returns the body's index.
  int AddBox(const Vector3& center, const Vector3& half_extents, Kind kind, float mass = 1);
  int AddSphere(const Vector3& center, float radius, Kind kind, float mass = 1);
  // A kinematic upright capsule standing in for a character controller.
  int AddCapsule(const Vector3& center, float radius, float height);

  void ApplyImpulse(int body, const Vector3& impulse);
  // Places a kinematic body (the capsule) for the next step.
  void MoveKinematic(int body, const Vector3& center);
  // Sweeps the capsule from `from` to `to`; true on a hit.
  bool SweepCapsule(int body, const Vector3& from, const Vector3& to);
  // Closest hit within max_distance.
  bool Raycast(const Vector3& origin, const Vector3& unit_direction, float max_distance);
  void Step(float dt);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace reach
