/*
 * Maps running play time to a position inside a clip, and fills clips from animations stored in
 * model files. ImportFromModel is registered as the AfterLoad step because it reads the reflected
 * `model` and `animation` fields. Clips that leave both empty keep their own tracks.
 */
#include <algorithm>
#include <cmath>

#include "engine/animation/animation.h"
#include "engine/render/model.h"

namespace reach {

float AnimationClip::ClipTime(double play_time, bool loop) const {
  if (length <= 0) return 0;
  if (!loop) return static_cast<float>(std::clamp(play_time, 0.0, double(length)));
  // fmod keeps the sign of its input, so backward play needs the shift: with length 2, a time of
  // -0.5 gives -0.5, then 1.5.
  double t = std::fmod(play_time, double(length));
  if (t < 0) t += length;
  return static_cast<float>(t);
}

// The returned reference points into `tracks`, so adding another track may invalidate it.
AnimationTrack& AnimationClip::AddTrack(std::string path) {
  tracks.push_back(AnimationTrack{});
  tracks.back().path = std::move(path);
  return tracks.back();
}

void AnimationClip::Reflect(TypeBuilder<AnimationClip>& t) {
  t.Field("length", &AnimationClip::length)
      .Field("looping", &AnimationClip::looping)
      .Field("tracks", &AnimationClip::tracks)
      .Field("model", &AnimationClip::model)
      .Field("animation", &AnimationClip::animation);
  t.AfterLoad(&AnimationClip::ImportFromModel);
}

bool AnimationClip::ImportFromModel(const std::filesystem::path& assets_dir, std::string& error) {
  if (model.empty() && animation.empty()) return true;
  if (model.empty() || animation.empty()) {
    error = model.empty() ? "model: an imported clip names its model file"
                          : "animation: an imported clip names its animation";
    return false;
  }
  Model source;
  if (!source.Load(assets_dir / model, error)) {
    error = "model: " + model + ": " + error;
    return false;
  }
  const ModelAnimation* found = source.FindAnimation(animation);
  if (!found) {
    error = "animation: " + model + " has no animation \"" + animation + "\"";
    return false;
  }
  tracks = found->tracks;
  // A model animation without a positive length leaves the clip's own length in place.
  length = found->length > 0 ? found->length : length;
  return true;
}

}  // namespace reach
