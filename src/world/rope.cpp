/*
 * Runs a spline rope from checks made each frame. A press starts the follower, subscribes to its
 * beginning-reached event and tweens the clip from 0 to 1; the event stops the follower, tweens
 * back to 0 and drops a subscription. Apart from that, StartFollowing saves the points and pins
 * the last one, and Recaluate ends the pinning and restores the saved points.
 */
#include "world/rope.h"

#include "engine/core/input.h"
#include "engine/core/tween.h"
#include "engine/core/world.h"

namespace reach::game {

void Rope::Update() {
  if (world().input().GetMouseButtonDown(0)) {
    if (SplineFollower* f = follower.get()) {
      f->SetFollow(true);
      f->SetFollowSpeed(kFollowSpeed);
      Subscribe();
    }
    Tween::Value(*this, 0, 1, kRevealSeconds, [this](float v) { SetRopeClip(v); });
  }
  if (StartFollowing) {
    SplineComputer* spline = computer.get();
    if (spline) {
      // Saved before the pin. If the target is at A in one frame and B in the next, the saved end
      // is A while the spline shows B, and a recalculation goes back to A.
      spline->GetPoints(lastPoints);
      has_last_points_ = true;
      if (Transform* target = followerPosition.get())
        spline->SetPoint(spline->pointCount() - 1, SplinePoint(target->position()));
    }
  }
  // Comes after the pinning, so with both flags up this frame's pin is made and then undone.
  if (Recaluate) {
    StartFollowing = false;
    RecalculateRope();
    Recaluate = false;
  }
}

void Rope::OnFollowerBeginningReached(double /*percent*/) {
  if (SplineFollower* f = follower.get()) f->SetFollow(false);
  Tween::Value(*this, 1, 0, kHideSeconds, [this](float v) { SetRopeClip(v); });
  UnsubscribeOne();
}

void Rope::Subscribe() {
  // The follower must be set; Update calls this inside its own null check.
  subscriptions_.push_back(follower->onBeginningReached().AddListener(
      *this, [this](double percent) { OnFollowerBeginningReached(percent); }));
}

void Rope::UnsubscribeOne() {
  if (subscriptions_.empty()) return;
  const ListenerId oldest = subscriptions_.front();
  // Dropped from the queue even if the follower is gone, so no dead id stays at the front.
  subscriptions_.pop_front();
  if (SplineFollower* f = follower.get()) f->onBeginningReached().RemoveListener(oldest);
}

void Rope::SetRopeClip(float value) {
  if (SplineRenderer* r = _renderer.get()) r->SetClipTo(value);
}

void Rope::RecalculateRope() {
  // Before any pinning frame there is no earlier shape to go back to.
  SplineComputer* spline = computer.get();
  if (!spline || !has_last_points_) return;
  spline->SetPoints(lastPoints);
}

void Rope::Reflect(TypeBuilder<Rope>& t) {
  t.Field("follower", &Rope::follower)
      .Field("computer", &Rope::computer)
      .Field("_renderer", &Rope::_renderer)
      .Field("StartFollowing", &Rope::StartFollowing)
      .Field("Recaluate", &Rope::Recaluate)
      .Field("followerPosition", &Rope::followerPosition)
      .Field("lastPoints", &Rope::lastPoints);
}

}  // namespace reach::game
