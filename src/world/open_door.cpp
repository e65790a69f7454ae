#include "world/open_door.h"

#include "engine/core/tween.h"

namespace reach::game {

void OpenDoor::DoAnimation() {
  // Complete at once even without a mesh, so a hand waiting on it lets go.
  actionComplete = true;
  if (GameObject* mesh = DoorMesh.get()) Tween::Move(mesh->transform(), moveDir, kSlideSeconds);
}

void OpenDoor::Reflect(TypeBuilder<OpenDoor>& t) {
  t.Base<Applicables>()
      .Field("isActionComplete", &OpenDoor::actionComplete)
      .Field("DoorMesh", &OpenDoor::DoorMesh)
      .Field("moveDir", &OpenDoor::moveDir)
      .Method("DoAnimation", &OpenDoor::DoAnimation);
}

}  // namespace reach::game
