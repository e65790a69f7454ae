#include "engine/render/keyframes.h"

#include <algorithm>

namespace reach {
namespace {

// Index of the last key at or before `time`, for a time strictly inside the keys.
template <class Key>
size_t KeyBefore(const std::vector<Key>& keys, float time) {
  auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float t, const Key& k) { return t < k.time; });
  return static_cast<size_t>(after - keys.begin()) - 1;
}

// Fraction of the way from key i to key i + 1; equal times snap to the later key.
template <class Key>
float Fraction(const std::vector<Key>& keys, size_t i, float time) {
  const float span = keys[i + 1].time - keys[i].time;
  return span > 0 ? (time - keys[i].time) / span : 1.0f;
}

template <class Key, class Mix>
auto Sample(const std::vector<Key>& keys, float time, Mix mix) -> decltype(keys[0].value) {
  if (keys.empty()) return Key{}.value;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const size_t i = KeyBefore(keys, time);
  return mix(keys[i].value, keys[i + 1].value, Fraction(keys, i, time));
}

Vector3 LerpVector(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

}  // namespace

Vector3 AnimationTrack::PositionAt(float time) const { return Sample(position, time, LerpVector); }

Quaternion AnimationTrack::RotationAt(float time) const {
  // glm::slerp takes the shorter arc and falls back to lerp for tiny angles.
  return Sample(rotation, time, [](const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, t);
  });
}

Vector3 AnimationTrack::ScaleAt(float time) const { return Sample(scale, time, LerpVector); }

void PositionKey::Reflect(TypeBuilder<PositionKey>& t) {
  t.Field("time", &PositionKey::time).Field("value", &PositionKey::value);
}
void RotationKey::Reflect(TypeBuilder<RotationKey>& t) {
  t.Field("time", &RotationKey::time).Field("value", &RotationKey::value);
}
void ScaleKey::Reflect(TypeBuilder<ScaleKey>& t) {
  t.Field("time", &ScaleKey::time).Field("value", &ScaleKey::value);
}

void AnimationTrack::Reflect(TypeBuilder<AnimationTrack>& t) {
  t.Field("path", &AnimationTrack::path)
      .Field("position", &AnimationTrack::position)
      .Field("rotation", &AnimationTrack::rotation)
      .Field("scale", &AnimationTrack::scale);
}

}  // namespace reach
