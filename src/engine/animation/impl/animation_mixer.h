#pragma once
// Engine-internal: samples clips and blends them by weight onto the
// transforms under one root. Shared by AnimationPlayer and Animator.
//
//   int slot = mixer.Bind(clip);   // once per clip (allocates)
//   mixer.Begin();                 // each frame
//   mixer.Add(slot, clip_time, weight);
//   mixer.Apply();                 // writes the local poses
//
// Per frame nothing is allocated; a channel that none of the added clips keys
// is left as it is.

#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/core/transform.h"

namespace reach {

class AnimationMixer {
 public:
  // Forgets every binding; the next Bind calls find their transforms under `root`.
  void Reset(Transform& root);
  // A slot for the clip with each track tied to its transform (logging an
  // engine error for paths that name nothing). Binding a clip again returns
  // its slot.
  int Bind(const AnimationClip& clip);
  // Finds the transforms of every bound slot again.
  void Rebind();

  void Begin();
  // Samples the slot's clip at `clip_time` seconds into it with `weight`.
  void Add(int slot, float clip_time, float weight);
  void Apply();

 private:
  struct Target {
    std::string path;
    Ref<Transform> transform;
    Vector3 position;
    Vector4 rotation;  // weighted sum of quaternions, signs aligned to the first
    Vector3 scale;
    float position_weight;
    float rotation_weight;
    float scale_weight;
  };
  struct Slot {
    Ref<AnimationClip> clip;
    std::vector<int> targets;  // per track; -1 when the path names nothing
  };

  int TargetFor(const std::string& path, const AnimationClip& clip);
  void BindSlot(Slot& slot, const AnimationClip& clip);

  Ref<Transform> root_;
  std::vector<Target> targets_;
  std::vector<Slot> slots_;
};

}  // namespace reach
