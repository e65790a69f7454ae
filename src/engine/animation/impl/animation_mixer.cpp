/*
 * Blends several clips onto shared transforms by keeping weighted sums per target. Binding
 * resolves track paths to indices in `targets_`, and tracks from different clips with the same
 * path share one target, which is where their poses mix. Begin clears the sums, Add accumulates
 * samples, and Apply divides position and scale by their summed weights. Slot indices stay valid
 * until Reset, while target indices are rebuilt by Rebind.
 */
#include "engine/animation/impl/animation_mixer.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace reach {

void AnimationMixer::Reset(Transform& root) {
  root_ = Ref<Transform>(root);
  targets_.clear();
  slots_.clear();
}

int AnimationMixer::TargetFor(const std::string& path, const AnimationClip& clip) {
  // Failed lookups aren't stored, so a missing path is searched and logged again on each binding.
  for (size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].path == path) return static_cast<int>(i);
  Transform* root = root_.get();
  if (!root) return -1;
  Transform* found = path.empty() ? root : root->Find(path);
  if (!found) {
    Log::EngineError("animation '" + clip.name() + "' on '" + root->gameObject().name() +
                     "': no child '" + path + "'");
    return -1;
  }
  // Value-initialized so the weights start at zero, which matters when Add binds new tracks after
  // Begin has already run.
  Target t{};
  t.path = path;
  t.transform = Ref<Transform>(found);
  targets_.push_back(std::move(t));
  return static_cast<int>(targets_.size() - 1);
}

void AnimationMixer::BindSlot(Slot& slot, const AnimationClip& clip) {
  slot.clip = Ref<AnimationClip>(const_cast<AnimationClip&>(clip));
  slot.targets.clear();
  for (const AnimationTrack& track : clip.tracks)
    slot.targets.push_back(TargetFor(track.path, clip));
}

int AnimationMixer::Bind(const AnimationClip& clip) {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].clip.get() == &clip) return static_cast<int>(i);
  slots_.emplace_back();
  BindSlot(slots_.back(), clip);
  return static_cast<int>(slots_.size() - 1);
}

void AnimationMixer::Rebind() {
  // Old indices become meaningless here. Slots whose clip is gone keep theirs, but Add returns
  // before using them.
  targets_.clear();
  for (Slot& slot : slots_)
    if (const AnimationClip* clip = slot.clip.get()) BindSlot(slot, *clip);
}

void AnimationMixer::Begin() {
  for (Target& t : targets_) {
    t.position_weight = t.rotation_weight = t.scale_weight = 0;
    t.position = Vector3(0);
    t.rotation = Vector4(0);
    t.scale = Vector3(0);
  }
}

void AnimationMixer::Add(int slot_index, float clip_time, float weight) {
  // Rejecting zero and negative weights keeps the sums usable as divisors in Apply.
  if (slot_index < 0 || slot_index >= static_cast<int>(slots_.size()) || weight <= 0) return;
  Slot& slot = slots_[static_cast<size_t>(slot_index)];
  const AnimationClip* clip = slot.clip.get();
  if (!clip) return;
  // Tracks added to a clip after binding (code-built clips) get bound now.
  if (slot.targets.size() != clip->tracks.size()) BindSlot(slot, *clip);
  for (size_t i = 0; i < clip->tracks.size(); ++i) {
    const int ti = slot.targets[i];
    // The track's path named nothing when bound; the clip's other tracks still play.
    if (ti < 0) continue;
    const AnimationTrack& track = clip->tracks[i];
    Target& t = targets_[static_cast<size_t>(ti)];
    if (!track.position.empty()) {
      t.position += track.PositionAt(clip_time) * weight;
      t.position_weight += weight;
    }
    if (!track.rotation.empty()) {
      const Quaternion q = track.RotationAt(clip_time);
      Vector4 v(q.x, q.y, q.z, q.w);
      // q and -q are the same rotation; add the one on the side of the sum so far.
      if (t.rotation_weight > 0 && glm::dot(v, t.rotation) < 0) v = -v;
      t.rotation += v * weight;
      t.rotation_weight += weight;
    }
    if (!track.scale.empty()) {
      t.scale += track.ScaleAt(clip_time) * weight;
      t.scale_weight += weight;
    }
  }
}

void AnimationMixer::Apply() {
  for (Target& t : targets_) {
    Transform* tr = t.transform.get();
    if (!tr) continue;
    // Dividing by the sum means weights needn't total 1: x = 0 at weight 0.25 and x = 4 at 0.5
    // give 2 / 0.75, about 2.67. A lone clip at weight 0.3 therefore shows its full position.
    if (t.position_weight > 0) tr->SetLocalPosition(t.position / t.position_weight);
    // Opposing rotations can cancel to a zero sum, which holds no rotation to set.
    if (t.rotation_weight > 0 && glm::dot(t.rotation, t.rotation) > 0)
      tr->SetLocalRotation(Quaternion(t.rotation.w, t.rotation.x, t.rotation.y, t.rotation.z));
    if (t.scale_weight > 0) tr->SetLocalScale(t.scale / t.scale_weight);
  }
}

}  // namespace reach
