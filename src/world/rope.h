#pragma once
// A rope drawn along a spline. While following, the spline's last point is
// pinned to a target every frame; a pointer press sends the follower along
// and reveals the rope, and reaching the spline's beginning stops the
// follower and hides the rope. A recalculation request freezes the shape.

#include <deque>
#include <vector>

#include "engine/animation/spline.h"
#include "engine/core/transform.h"

namespace reach::game {

class Rope : public Component {
 public:
  static constexpr float kFollowSpeed = 20;
  static constexpr float kRevealSeconds = 0.4f;
  static constexpr float kHideSeconds = 0.01f;

  Ref<SplineFollower> follower;
  Ref<SplineComputer> computer;
  Ref<SplineRenderer> _renderer;
  bool StartFollowing = false;  // pin the last point to followerPosition each frame
  bool Recaluate = false;       // request, cleared once carried out
  Ref<Transform> followerPosition;

  void Update() override;

  static void Reflect(TypeBuilder<Rope>& t);

 private:
  // Stops the follower and hides the rope; the percent is not used.
  void OnFollowerBeginningReached(double percent);
  void Subscribe();
  void UnsubscribeOne();
  void SetRopeClip(float value);
  void RecalculateRope();

  // The spline's points as of the last pinning frame, before that frame's pin.
  std::vector<SplinePoint> lastPoints;
  bool has_last_points_ = false;
  // Oldest first: unsubscribing takes the oldest.
  std::deque<ListenerId> subscriptions_;
};

}  // namespace reach::game
