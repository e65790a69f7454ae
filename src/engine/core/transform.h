#pragma once
// Position, rotation and scale of an object, and its place in the hierarchy.
// Local values are stored; the world matrix, position and pose are cached and
// worked out again on the first read after this transform or an ancestor
// changed (a change marks the whole subtree), so a read is a load.
// Rotation and scale are composed up the chain on each call: their order of
// products is part of the results the game has always had.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ui_revision.h"

namespace reach {

class Transform final : public Component {
 public:
  // --- local ---
  const Vector3& localPosition() const { return local_position_; }
  const Quaternion& localRotation() const { return local_rotation_; }
  const Vector3& localScale() const { return local_scale_; }
  void SetLocalPosition(const Vector3& p) {
    local_position_ = p;
    Changed();
  }
  void SetLocalRotation(const Quaternion& q) {
    local_rotation_ = glm::normalize(q);
    Changed();
  }
  void SetLocalScale(const Vector3& s) {
    local_scale_ = s;
    Changed();
  }
  Vector3 localEulerAngles() const { return QuaternionToEuler(local_rotation_); }
  void SetLocalEulerAngles(const Vector3& e) {
    local_rotation_ = EulerToQuaternion(e);
    Changed();
  }

  // --- world ---
  Vector3 position() const {
    Refresh();
    return world_position_;
  }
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

  const Matrix4& localToWorldMatrix() const {
    Refresh();
    return world_matrix_;
  }
  // The world pose composed from the root down (position + rotation *
  // (scale * local) at each level): the placement physics and navigation
  // use. The rotation is the plain product, not normalised again.
  struct Pose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    friend bool operator==(const Pose&, const Pose&) = default;
  };
  const Pose& worldPose() const {
    Refresh();
    return world_pose_;
  }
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

  // Asks the world to queue this transform whenever its world pose may have
  // changed (World::DrainPoseChanges); counted, so several watchers may ask.
  void WatchPose();
  void UnwatchPose();
  // Marks this as a UI object's transform: its changes are layout input.
  void SetLayoutInput() { layout_input_ = true; }
  bool layoutInput() const { return layout_input_; }

 private:
  friend class GameObject;
  friend class World;
  void DetachFromParent();
  // The world values of this subtree are stale from here on.
  void MarkChanged();
  // A local value or the place in the hierarchy changed.
  void Changed() {
    if (layout_input_) ui_detail::LayoutInputChanged();
    MarkChanged();
  }
  void Refresh() const {
    if (stale_) Recompute();
  }
  void Recompute() const;

  Vector3 local_position_{0, 0, 0};
  Quaternion local_rotation_{1, 0, 0, 0};
  Vector3 local_scale_{1, 1, 1};
  Transform* parent_ = nullptr;       // engine-internal; kept valid on destroy
  std::vector<Transform*> children_;  // in sibling order

  // Caches; a stale transform has only stale descendants.
  mutable Matrix4 world_matrix_{1};
  mutable Pose world_pose_;
  mutable Vector3 world_position_{0, 0, 0};
  mutable bool stale_ = true;
  bool pose_queued_ = false;  // in the world's queue of pose changes
  bool layout_input_ = false;
  uint16_t pose_watchers_ = 0;
};

}  // namespace reach
