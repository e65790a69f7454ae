#pragma once
// The keys of transform animation: plain data shared by imported models and
// animation clips, so a model can hold its clips without the animation module.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace reach {

struct PositionKey {
  float time = 0;          // seconds into the clip
  Vector3 value{0, 0, 0};  // local position
  static void Reflect(TypeBuilder<PositionKey>& t);
};

struct RotationKey {
  float time = 0;
  Quaternion value{1, 0, 0, 0};  // local rotation; Euler degrees in content
  static void Reflect(TypeBuilder<RotationKey>& t);
};

struct ScaleKey {
  float time = 0;
  Vector3 value{1, 1, 1};  // local scale
  static void Reflect(TypeBuilder<ScaleKey>& t);
};

// The keys of one transform; each channel sorted by time, and a channel
// without keys is left alone. Between keys positions and scales move
// linearly and rotations along the shorter arc (slerp), so two rotation keys
// must be less than 180 degrees apart; add a key in between for more.
struct AnimationTrack {
  std::string path;  // relative to the animated object; "" for itself
  std::vector<PositionKey> position;
  std::vector<RotationKey> rotation;
  std::vector<ScaleKey> scale;

  // Values at `time` seconds into the clip; before the first key the first
  // value, after the last the last; a channel without keys gives the key
  // type's default. O(log keys).
  Vector3 PositionAt(float time) const;
  Quaternion RotationAt(float time) const;
  Vector3 ScaleAt(float time) const;

  static void Reflect(TypeBuilder<AnimationTrack>& t);
};

}  // namespace reach
