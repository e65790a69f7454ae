#pragma once
// Position, rotation and scale of an object, and its place in the hierarchy.
// Local values are stored; world values are composed through the parents on
// demand (a chain walk, no caches to go stale).

#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace reach {

class Transform final : public Component {
 public:
  // --- local ---
  const Vector3& localPosition() const { return local_position_; }
  const Quaternion& localRotation() const { return local_rotation_; }
  const Vector3& localScale() const { return local_scale_; }
  void SetLocalPosition(const Vector3& p) { local_position_ = p; }
  void SetLocalRotation(const Quaternion& q) { local_rotation_ = glm::normalize(q); }
  void SetLocalScale(const Vector3& s) { local_scale_ = s; }
  Vector3 localEulerAngles() const { return QuaternionToEuler(local_rotation_); }
  void SetLocalEulerAngles(const Vector3& e) { local_rotation_ = EulerToQuaternion(e); }

  // --- world ---
  Vector3 position() const;
  Quaternion rotation() const;
  // World scale, ignoring shear from rotated non-uniform parents.
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return QuaternionToEuler(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(EulerToQuaternion(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 forward() const { return Forward(rotation()); }
  Vector3 right() const { return Right(rotation()); }
  Vector3 up() const { return Up(rotation()); }

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local_point) const;
  Vector3 InverseTransformPoint(const Vector3& world_point) const;
  // Direction from local to world space (rotation only).
  Vector3 TransformDirection(const Vector3& local_direction) const;

  // --- motion ---
  // Turns so forward points at the target, with `world_up` as up.
  void LookAt(const Transform& target, const Vector3& world_up = Vec3::kUp);
  void LookAt(const Vector3& world_point, const Vector3& world_up = Vec3::kUp);
  enum class Space { Self, World };
  // Rotates by Euler degrees, about the object's own axes by default.
  void Rotate(const Vector3& euler_degrees, Space space = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  // Rotates position and rotation about a world axis through a world point.
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void Translate(const Vector3& delta, Space space = Space::Self);

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  // Keeps the world placement by default, as a designer expects when
  // re-parenting; pass false to keep the local values instead.
  void SetParent(Transform* new_parent, bool world_position_stays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  // null when out of range
  // Direct child by name; a path "a/b/c" walks down. Null when not found.
  Transform* Find(std::string_view name_or_path) const;
  Transform* root();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  const std::vector<Transform*>& children() const { return children_; }

 private:
  friend class GameObject;
  friend class World;
  void DetachFromParent();

  Vector3 local_position_{0, 0, 0};
  Quaternion local_rotation_{1, 0, 0, 0};
  Vector3 local_scale_{1, 1, 1};
  Transform* parent_ = nullptr;       // engine-internal; kept valid on destroy
  std::vector<Transform*> children_;  // in sibling order
};

}  // namespace reach
