#pragma once
// One extendable hand: a tip that slides out along its local z and back, and
// a line from the hand's base to the tip (with bend points in between while
// the blue hand is wound around posts). Plain data owned by the player's
// PlayerShootController; the scene sets its fields.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/line_renderer.h"

namespace reach::game {

class Shooter {
 public:
  // The tip's local z at rest; slides start or end here.
  static constexpr float kRestDistance = 1.3f;

  bool DebugLine = false;          // fire request, served and cleared next frame
  bool DebugAddLine = false;       // add-a-point request (acted on for the blue hand only)
  bool StopToEnd = false;          // the line's end is pinned: not moved to the tip
  float length = 5;                // the tip's local z at full reach
  float moveSpeed = 1;             // seconds of the outward slide, and of the return
  Ref<LineRenderer> Line;          // world-space points
  Ref<GameObject> parent;          // the hand's visible object; activated when fired
  Ref<Transform> startPoint;       // the hand's base: the line's first point
  Ref<Transform> movePoint;        // the tip
  Ref<Transform> selecteInstance;  // the handle the tip is pinned to, or none
  Vector3 startPontPos{0, 0, 0};   // local position of startPoint at creation
  std::vector<Vector3> points;     // first point, then the bend points in order

  // The object whose tweens these are (the owning controller); a hand without
  // an owner can't slide.
  void SetOwner(Object& owner) { owner_ = Ref<Object>(owner); }

  // Starts an outward slide, whatever the hand is doing: a hand already out
  // gets a second slide beside the first.
  void Shoot();
  // Drops the bend points and starts the return slide unless one is running.
  void ResetShoot();
  // Rewrites the line from `points` alone (its count becomes points.size()).
  void DrawLines();
  void SetLineStart();
  void SetLineEnd();
  // Records the rest placement of the base and the tip.
  void SetPreviousPosition();
  // Pins the tip at a world position: the line's end and the tip go there.
  void StayInPosition(const Vector3& world_position);
  bool returning() const { return isReturning; }
  // An outward slide is under way: the only time the tip catches handles.
  bool reaching() const { return outward_slides_ > 0 && !isReturning; }

  static void Reflect(TypeBuilder<Shooter>& t);

 private:
  void SetTipDistance(float z);

  bool isReturning = false;
  int outward_slides_ = 0;  // Shoot may start a second slide beside the first
  Vector3 movePointRestPos{0, 0, 0};
  Ref<Object> owner_;
};

}  // namespace reach::game
