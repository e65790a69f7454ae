/*
 * Moves a mesh by tweening one world coordinate; the public methods differ only in axis and
 * looping.
 */
#include "world/door_animation.h"

namespace reach::game {

// The axis index is 0 for x, 1 for y and 2 for z. From y 2 with moveDir.y 5, the slide ends at 5,
// not 7.
Tween DoorAnimation::Slide(int axis) {
  if (!DoorMesh) return Tween();
  const float from = DoorMesh->transform().position()[axis];
  return Tween::Value(*this, from, moveDir[axis], time, [this, axis](float value) {
    if (!DoorMesh) return;
    Transform& t = DoorMesh->transform();
    // Reading the position afresh and replacing one component lets slides on different axes run
    // together.
    Vector3 p = t.position();
    p[axis] = value;
    t.SetPosition(p);
  });
}

void DoorAnimation::DoorOpenOnly() { Slide(1); }
void DoorAnimation::BrigdeOpenZOnly() { Slide(2); }
void DoorAnimation::BrigdeOpenXOnly() { Slide(0); }
void DoorAnimation::DoorOpen_And_Close() { Slide(1).SetLoopPingPong(2); }

void DoorAnimation::Update() {
  if (!DebugOpen) return;
  // Cleared first, so one setting starts one slide rather than a new tween every frame.
  DebugOpen = false;
  DoorOpenOnly();
}

void DoorAnimation::Reflect(TypeBuilder<DoorAnimation>& t) {
  t.Field("DoorMesh", &DoorAnimation::DoorMesh)
      .Field("moveDir", &DoorAnimation::moveDir)
      .Field("time", &DoorAnimation::time)
      .Field("DebugOpen", &DoorAnimation::DebugOpen)
      .Method("DoorOpenOnly", &DoorAnimation::DoorOpenOnly)
      .Method("BrigdeOpenZOnly", &DoorAnimation::BrigdeOpenZOnly)
      .Method("BrigdeOpenXOnly", &DoorAnimation::BrigdeOpenXOnly)
      .Method("DoorOpen_And_Close", &DoorAnimation::DoorOpen_And_Close);
}

}  // namespace reach::game
