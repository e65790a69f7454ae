#pragma once
// Math types and the engine's spatial conventions, on GLM.
//
// +x right, +y up, +z forward. forward = rotation * (0,0,1). Euler angles are
// degrees: x = pitch (positive looks down), y = yaw (positive turns forward
// toward +x), z = roll. rotation = yaw * pitch * roll (roll applied first).
// Euler angles read back in [0, 360).

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace reach {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

namespace Vec3 {
inline constexpr Vector3 kZero{0, 0, 0};
inline constexpr Vector3 kOne{1, 1, 1};
inline constexpr Vector3 kRight{1, 0, 0};
inline constexpr Vector3 kUp{0, 1, 0};
inline constexpr Vector3 kForward{0, 0, 1};
}  // namespace Vec3

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

// Rotation from Euler degrees (pitch, yaw, roll) in the order above.
Quaternion EulerToQuaternion(const Vector3& euler_degrees);
// Euler degrees of a rotation, each component in [0, 360).
Vector3 QuaternionToEuler(const Quaternion& q);
// Rotation of `degrees` about `axis` (need not be normalised; zero axis gives identity).
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
// A zero forward gives identity; forward parallel to up picks a stable fallback.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::kUp);

inline Vector3 Forward(const Quaternion& q) { return q * Vec3::kForward; }
inline Vector3 Right(const Quaternion& q) { return q * Vec3::kRight; }
inline Vector3 Up(const Quaternion& q) { return q * Vec3::kUp; }

// An angle in [0, 360).
float WrapDegrees360(float degrees);
// Degrees between two rotations, in [0, 180].
float AngleBetween(const Quaternion& a, const Quaternion& b);

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Color Lerp(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace reach
