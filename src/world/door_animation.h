#pragma once
// Slides a door or bridge along one world axis to a target coordinate. Each
// call starts a fresh tween from where the mesh is now; overlapping calls are
// not prevented, and the tween updated last in a frame wins.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/tween.h"

namespace reach::game {

class DoorAnimation : public Component {
 public:
  Ref<GameObject> DoorMesh;  // the object that slides
  Vector3 moveDir{0, 0, 0};  // world target per axis, not an offset
  float time = 0;            // seconds of one slide
  // Set while running to open (as DoorOpenOnly) on the next frame; cleared then.
  bool DebugOpen = false;

  void DoorOpenOnly();     // world y to moveDir.y
  void BrigdeOpenZOnly();  // world z to moveDir.z
  void BrigdeOpenXOnly();  // world x to moveDir.x
  // World y to moveDir.y and back to the height it had when called: 2 x time.
  void DoorOpen_And_Close();

  void Update() override;

  static void Reflect(TypeBuilder<DoorAnimation>& t);

 private:
  // Starts the value tween of one world axis; none without a mesh.
  Tween Slide(int axis);
};

}  // namespace reach::game
