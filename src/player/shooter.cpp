/*
 * Moves one hand by tweens on its owner. Shoot slides the tip out, and at the end ResetShoot
 * brings it back unless StopToEnd says the tip is pinned. The controller redraws the line's ends
 * every frame and leaves the far end alone while StopToEnd is set. SetPreviousPosition has to run
 * before the first slide, because the return ends at the placement it recorded.
 */
#include "player/shooter.h"

#include "engine/core/tween.h"

namespace reach::game {

// The tweens below capture `this`: a Shooter lives inside its owner, and a
// tween dies with its owner, so the pointer never outlives the hand.

void Shooter::Shoot() {
  Object* owner = owner_.get();
  if (!owner) return;
  // A count, not a flag, since slides can overlap: after two shots the first to finish leaves 1,
  // and reaching() still holds.
  ++outward_slides_;
  // With the default length and moveSpeed, the tip's z is 3.15 after half a second, midway between
  // 1.3 and 5.
  Tween::Value(*owner, kRestDistance, length, moveSpeed, [this](float v) { SetTipDistance(v); })
      .SetEase(Ease::Linear)
      .OnComplete([this] {
        --outward_slides_;
        if (!StopToEnd) ResetShoot();
      });
}

void Shooter::ResetShoot() {
  // Done before the isReturning test, so a call during the return still trims the line: base, two
  // bends and tip become two points, and points keeps the base alone.
  points.clear();
  if (LineRenderer* line = Line.get()) {
    points.push_back(line->GetPosition(0));
    line->SetPositionCount(2);
  }
  if (isReturning) return;
  Object* owner = owner_.get();
  if (!owner) return;
  isReturning = true;
  Tween::Value(*owner, length, kRestDistance, moveSpeed,
               [this](float v) {
                 SetTipDistance(v);
                 // StopToEnd may stay set until the return ends, and the controller then skips the
                 // line's end, so the slide moves it itself.
                 SetLineEnd();
               })
      .SetEase(Ease::Linear)
      .OnComplete([this] {
        selecteInstance.Reset();
        StopToEnd = false;
        // Pinning moves the tip in world space and can shift its local x and y, which the slide
        // leaves alone; this restores all three.
        if (Transform* tip = movePoint.get()) tip->SetLocalPosition(movePointRestPos);
        isReturning = false;
      });
}

void Shooter::DrawLines() {
  if (LineRenderer* line = Line.get()) line->SetPositions(points);
}

void Shooter::SetLineStart() {
  LineRenderer* line = Line.get();
  Transform* base = startPoint.get();
  if (line && base) line->SetPosition(0, base->position());
}

void Shooter::SetLineEnd() {
  LineRenderer* line = Line.get();
  Transform* tip = movePoint.get();
  // The last point is the tip's, so bend points before it stay put.
  if (line && tip) line->SetPosition(line->positionCount() - 1, tip->position());
}

void Shooter::SetPreviousPosition() {
  if (Transform* base = startPoint.get()) startPontPos = base->localPosition();
  if (Transform* tip = movePoint.get()) movePointRestPos = tip->localPosition();
}

void Shooter::StayInPosition(const Vector3& world_position) {
  // Keeps the controller from moving the line's end back to the tip each frame.
  StopToEnd = true;
  if (LineRenderer* line = Line.get()) line->SetPosition(line->positionCount() - 1, world_position);
  if (Transform* tip = movePoint.get()) tip->SetPosition(world_position);
}

void Shooter::SetTipDistance(float z) {
  Transform* tip = movePoint.get();
  if (!tip) return;
  const Vector3& p = tip->localPosition();
  tip->SetLocalPosition({p.x, p.y, z});
}

void Shooter::Reflect(TypeBuilder<Shooter>& t) {
  t.Field("DebugLine", &Shooter::DebugLine)
      .Field("DebugAddLine", &Shooter::DebugAddLine)
      .Field("StopToEnd", &Shooter::StopToEnd)
      .Field("isReturning", &Shooter::isReturning)
      .Field("length", &Shooter::length)
      .Field("moveSpeed", &Shooter::moveSpeed)
      .Field("Line", &Shooter::Line)
      .Field("parent", &Shooter::parent)
      .Field("startPoint", &Shooter::startPoint)
      .Field("movePoint", &Shooter::movePoint)
      .Field("selecteInstance", &Shooter::selecteInstance)
      .Field("startPontPos", &Shooter::startPontPos)
      .Field("points", &Shooter::points)
      .Field("movePointRestPos", &Shooter::movePointRestPos);
}

}  // namespace reach::game
