#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace reach {

Quaternion EulerToQuaternion(const Vector3& e) {
  const Quaternion yaw = glm::angleAxis(e.y * kDegToRad, Vec3::kUp);
  const Quaternion pitch = glm::angleAxis(e.x * kDegToRad, Vec3::kRight);
  const Quaternion roll = glm::angleAxis(e.z * kDegToRad, Vec3::kForward);
  return glm::normalize(yaw * pitch * roll);
}

float WrapDegrees360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // fmod of a tiny negative can round up to exactly 360.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

Vector3 QuaternionToEuler(const Quaternion& q) {
  // Columns of M = Ry * Rx * Rz: col2 = (cp sy, -sp, cp cy), row 1 = (cp sr, cp cr, -sp).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sp = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float pitch = std::asin(sp);
  float yaw, roll;
  if (std::abs(sp) < 0.99999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll share one axis; put it all in yaw.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0;
  }
  return {WrapDegrees360(pitch * kRadToDeg), WrapDegrees360(yaw * kRadToDeg),
          WrapDegrees360(roll * kRadToDeg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  const float len = glm::length(axis);
  if (len < 1e-8f) return Quaternion(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const float len = glm::length(forward);
  if (len < 1e-8f) return Quaternion(1, 0, 0, 0);
  const Vector3 f = forward / len;
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Forward along up: any right perpendicular to it will do; keep it deterministic.
    r = glm::cross(std::abs(f.z) < 0.9f ? Vec3::kForward : Vec3::kRight, f);
  }
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

float AngleBetween(const Quaternion& a, const Quaternion& b) {
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

}  // namespace reach
