#pragma once
// Geometry shared by the physics files: world poses, exact ray tests against
// the primitive shapes, and triangles of a shape. Engine-internal.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

namespace reach::physics_detail {

// World pose, composed from the root down: position(), rotation() and
// lossyScale() to rounding; the transform keeps it cached.
using Pose = Transform::Pose;
inline const Pose& WorldPose(const Transform& t) { return t.worldPose(); }

// The shape's placement and dimensions agree (everything but the pose).
bool SameDimensions(const ColliderShape& a, const ColliderShape& b);
bool SamePose(const ColliderShape& a, const ColliderShape& b);

// World-space unit axis of a capsule.
Vector3 CapsuleAxis(const ColliderShape& s);

// Exact ray tests against a box, sphere or capsule. `dir` is unit length;
// a hit needs 0 <= t <= max_t. A ray starting inside the shape misses it.
bool RayBox(const Vector3& origin, const Vector3& dir, float max_t, const ColliderShape& s,
            float& t, Vector3& normal);
bool RaySphere(const Vector3& origin, const Vector3& dir, float max_t, const Vector3& center,
               float radius, float& t, Vector3& normal);
bool RayCapsule(const Vector3& origin, const Vector3& dir, float max_t, const ColliderShape& s,
                float& t, Vector3& normal);

// Appends the shape's world-space triangles, wound so that
// cross(b - a, c - a) points out of the shape (meshes keep their winding).
void AppendShapeTriangles(const ColliderShape& s, std::vector<Vector3>& vertices,
                          std::vector<int>& triangles);

}  // namespace reach::physics_detail
