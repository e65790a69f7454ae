/*
 * Moves an object along a spline by turning speed and frame time into a step in percent of arc
 * length. Update either calls Move, which advances, wraps or stops the percent within the clip
 * range, or calls Apply alone when the spline's version has changed. Move also ends in Apply,
 * which samples the spline, writes the transform and records the version.
 */
#include <algorithm>
#include <cmath>

#include "engine/animation/spline.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace reach {

namespace {

double Clamp01d(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

SplineDirection Opposite(SplineDirection d) {
  return d == SplineDirection::Forward ? SplineDirection::Backward : SplineDirection::Forward;
}

}  // namespace

void SplineFollower::Awake() {
  ClampClip();
  // ClampClip has to run first: std::clamp needs its lower bound no higher than its upper one.
  percent_ = std::clamp(percent_, clip_from_, clip_to_);
  if (spline_) Apply();
}

void SplineFollower::Update() {
  const SplineComputer* computer = spline_.get();
  if (!computer) return;
  if (follow_ && follow_speed_ != 0) {
    Move(static_cast<double>(follow_speed_) * world().time().delta_time);
  } else if (computer->version() != applied_version_) {
    Apply();  // the spline moved under a resting follower
  }
}

void SplineFollower::SetSpline(Ref<SplineComputer> spline) {
  spline_ = std::move(spline);
  // Spline versions start at 1, so 0 marks the object as not yet placed on this spline.
  applied_version_ = 0;
  if (spline_) Apply();
}

void SplineFollower::ClampClip() {
  clip_from_ = Clamp01d(clip_from_);
  // Raised to clip_from_ so the range never inverts: 0.7 to 0.4 becomes 0.7 to 0.7.
  clip_to_ = std::max(Clamp01d(clip_to_), clip_from_);
}

void SplineFollower::SetClipRange(double from, double to) {
  clip_from_ = from;
  clip_to_ = to;
  ClampClip();
  SetPercent(percent_);
}

void SplineFollower::SetPercent(double percent) {
  percent_ = std::clamp(Clamp01d(percent), clip_from_, clip_to_);
  if (spline_) Apply();
}

// The caller must have a spline set; Update returns early without one.
void SplineFollower::Move(double distance) {
  const double total = spline_->spline().length();
  if (total <= 0) {
    Apply();
    return;
  }
  // Fields may have been written directly (content, inspector).
  ClampClip();
  const double range = clip_to_ - clip_from_;
  const double was = std::clamp(percent_, clip_from_, clip_to_);
  // Moving 2 units on a spline of length 20 is a step of 0.1. A negative distance flips the sign,
  // so the sign of step, not direction_, decides which end is tested below.
  const double step = (direction_ == SplineDirection::Forward ? distance : -distance) / total;
  double now = was + step;

  // At most one end is reached per move; the event waits until the object is placed.
  EventList<double>* reached = nullptr;
  double reached_percent = 0;
  if (step > 0 && now >= clip_to_) {
    const double over = now - clip_to_;
    // Resting at the end already is no arrival, so the event is not raised again.
    if (was < clip_to_) {
      reached = &on_end_reached_;
      reached_percent = clip_to_;
    }
    switch (wrap_mode_) {
      case FollowerWrap::Default:
        now = clip_to_;
        break;
      case FollowerWrap::Loop:
        // With a clip of 0.2 to 0.8, going from 0.75 by 0.1 gives 0.05 over and lands on 0.25.
        // fmod drops whole laps; a zero range would make it NaN.
        now = range > 0 ? clip_from_ + std::fmod(over, range) : clip_from_;
        break;
      case FollowerWrap::PingPong:
        // The same 0.05 over is folded back to 0.75, and the turn takes effect on the next move.
        now = range > 0 ? clip_to_ - std::fmod(over, range) : clip_to_;
        direction_ = Opposite(direction_);
        break;
    }
  } else if (step < 0 && now <= clip_from_) {
    const double under = clip_from_ - now;
    if (was > clip_from_) {
      reached = &on_beginning_reached_;
      reached_percent = clip_from_;
    }
    switch (wrap_mode_) {
      case FollowerWrap::Default:
        now = clip_from_;
        break;
      case FollowerWrap::Loop:
        now = range > 0 ? clip_to_ - std::fmod(under, range) : clip_to_;
        break;
      case FollowerWrap::PingPong:
        now = range > 0 ? clip_from_ + std::fmod(under, range) : clip_from_;
        direction_ = Opposite(direction_);
        break;
    }
  }
  percent_ = now;
  Apply();
  if (reached) reached->Invoke(reached_percent);
}

void SplineFollower::Apply() {
  const SplineComputer* computer = spline_.get();
  if (!computer) return;
  computer->Evaluate(percent_, sample_);
  applied_version_ = computer->version();
  Transform& t = transform();
  if (!apply_rotation_) {
    t.SetPosition(sample_.position);
    return;
  }
  // The two reversals cancel: Backward with a negative speed moves toward higher percents, so the
  // object faces the curve's forward.
  const bool backward = (direction_ == SplineDirection::Backward) != (follow_speed_ < 0);
  t.SetPositionAndRotation(sample_.position,
                           LookRotation(backward ? -sample_.forward : sample_.forward));
}

void SplineFollower::Reflect(TypeBuilder<SplineFollower>& t) {
  t.Field("spline", &SplineFollower::spline_);
  t.Field("follow", &SplineFollower::follow_);
  t.Field("followSpeed", &SplineFollower::follow_speed_);
  t.Field("direction", &SplineFollower::direction_);
  t.Field("wrapMode", &SplineFollower::wrap_mode_);
  t.Field("clipFrom", &SplineFollower::clip_from_);
  t.Field("clipTo", &SplineFollower::clip_to_);
  t.Field("percent", &SplineFollower::percent_);
  t.Field("applyRotation", &SplineFollower::apply_rotation_);
  t.Field("onBeginningReached", &SplineFollower::on_beginning_reached_);
  t.Field("onEndReached", &SplineFollower::on_end_reached_);
  t.Method("SetFollow", &SplineFollower::SetFollow);
  t.Method("SetFollowSpeed", &SplineFollower::SetFollowSpeed);
}

}  // namespace reach
