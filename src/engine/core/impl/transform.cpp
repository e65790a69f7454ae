/*
 * Keeps an object's local position, rotation and scale, and derives world values from them through
 * the parent chain. World matrix, position and pose are cached: a change marks the transform and
 * its subtree stale, and Recompute rebuilds the cache from the parent's. The world setters convert
 * into the parent's space, store the local value and then report the change. SetParent rewires the
 * tree and tells the world and the game object about it.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"

namespace reach {

void Transform::Recompute() const {
  // Applied right to left: scale first, then rotation, then translation.
  const Matrix4 local = glm::translate(Matrix4(1), local_position_) *
                        glm::mat4_cast(local_rotation_) * glm::scale(Matrix4(1), local_scale_);
  if (parent_) {
    // The parent's cached fields are read directly below, so they have to be current first.
    parent_->Refresh();
    const Matrix4& pm = parent_->world_matrix_;
    const Pose& pp = parent_->world_pose_;
    world_matrix_ = pm * local;
    world_position_ = Vector3(pm * Vector4(local_position_, 1));
    // The pose combines position, rotation and scale part by part, so unlike the matrix it carries
    // no shear when a rotated child sits under an unevenly scaled parent.
    world_pose_ = {pp.position + pp.rotation * (pp.scale * local_position_),
                   pp.rotation * local_rotation_, pp.scale * local_scale_};
  } else {
    world_matrix_ = local;
    world_position_ = local_position_;
    world_pose_ = {local_position_, local_rotation_, local_scale_};
  }
  stale_ = false;
}

void Transform::MarkChanged() {
  if (stale_) return;  // its subtree is stale already (and queued where watched)
  stale_ = true;
  if (pose_watchers_ > 0 && !pose_queued_) {
    pose_queued_ = true;
    gameObject().world().QueuePoseChange(*this);
  }
  // The recursion stops at children that are already stale, which relies on a stale transform
  // having no fresh descendants.
  for (Transform* c : children_) c->MarkChanged();
}

void Transform::WatchPose() {
  ++pose_watchers_;
  // A stale transform would not queue itself on its next change.
  Refresh();
}

void Transform::UnwatchPose() {
  if (pose_watchers_ > 0) --pose_watchers_;
}

Quaternion Transform::rotation() const {
  Quaternion q = local_rotation_;
  // Works from the local rotations up the chain, not from the matrix, so scale can't distort the
  // result.
  for (const Transform* p = parent_; p; p = p->parent_) q = p->local_rotation_ * q;
  return glm::normalize(q);
}

Vector3 Transform::lossyScale() const {
  Vector3 s = local_scale_;
  // Multiplies axis by axis and ignores the rotations between levels, so it is approximate where a
  // rotated child has an unevenly scaled parent.
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->local_scale_;
  return s;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return Vector3(localToWorldMatrix() * Vector4(p, 1));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1));
}

// Applies rotation alone, so the vector keeps its length whatever the scale.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }

void Transform::SetPosition(const Vector3& p) {
  local_position_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Changed();
}

void Transform::SetRotation(const Quaternion& q) {
  const Quaternion n = glm::normalize(q);
  // Solves parent * local = n for the local rotation.
  local_rotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * n) : n;
  Changed();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(const Transform& target, const Vector3& world_up) {
  LookAt(target.position(), world_up);
}

void Transform::LookAt(const Vector3& world_point, const Vector3& world_up) {
  const Vector3 dir = world_point - position();
  // A direction this short gives no usable facing, so the current rotation is kept.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, world_up));
}

void Transform::Rotate(const Vector3& euler, Space space) {
  const Quaternion q = EulerToQuaternion(euler);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world branch multiplies on
    // the left to turn about world axes.
    local_rotation_ = glm::normalize(local_rotation_ * q);
    Changed();
  } else {
    const Quaternion world = rotation();
    SetRotation(q * world);
  }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  const Quaternion q = AngleAxis(degrees, axis);
  if (space == Space::Self) {
    local_rotation_ = glm::normalize(local_rotation_ * q);
    Changed();
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion q = AngleAxis(degrees, axis);
  // Turns the offset from the pivot: at (3,0,0), half a turn about the y axis through (1,0,0)
  // makes the offset (2,0,0) into (-2,0,0), so the object lands on (-1,0,0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::Translate(const Vector3& delta, Space space) {
  if (space == Space::Self) {
    SetPosition(position() + TransformDirection(delta));
  } else {
    SetPosition(position() + delta);
  }
}

// Does not call SetRoot or HierarchyChanged itself; SetParent does that once the new parent is in
// place.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  Changed();
}

void Transform::SetParent(Transform* new_parent, bool world_position_stays) {
  if (new_parent == parent_) return;
  // Refuse cycles: an object can't become a child of its own descendant.
  if (new_parent && new_parent->IsChildOf(*this)) return;
  // The world values must be read before detaching, while the old parent still contributes to
  // them.
  const Vector3 world_pos = position();
  const Quaternion world_rot = rotation();
  const Vector3 world_scale = lossyScale();
  const bool was_active = gameObject().activeInHierarchy();
  const bool was_root = parent_ == nullptr;
  DetachFromParent();
  parent_ = new_parent;
  if (new_parent) new_parent->children_.push_back(this);
  Changed();
  if (was_root != (parent_ == nullptr))
    gameObject().world().SetRoot(gameObject(), parent_ == nullptr);
  if (world_position_stays) {
    SetPosition(world_pos);
    SetRotation(world_rot);
    const Vector3 parent_scale = parent_ ? parent_->lossyScale() : Vec3::kOne;
    // Divides out the new parent's scale: world scale 2 under a parent of 4 gives local 0.5. A
    // zero parent axis can't be divided out, so the world value is stored as it is.
    for (int i = 0; i < 3; ++i)
      local_scale_[i] = parent_scale[i] != 0 ? world_scale[i] / parent_scale[i] : world_scale[i];
    Changed();
  }
  gameObject().HierarchyChanged(was_active);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[index];
}

// Walks one name per level, so "a/b" is child b of the first child named a. It doesn't go back to
// try a second a if the first has no b. An empty path gives null, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* c : at->children_)
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return gameObject().RootIndex();
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (layout_input_) ui_detail::LayoutInputChanged();
  if (!parent_) {
    gameObject().world().SetRootIndex(gameObject(), index);
    return;
  }
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after the removal, so with three siblings the list holds two here and an index of 5
  // becomes 2, the end.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

}  // namespace reach
