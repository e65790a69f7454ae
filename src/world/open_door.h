#pragma once
// A door that slides to a world position in 0.5 s when acted on (by the blue
// hand; it shows no message). It counts as open from the start of the slide.

#include "engine/core/game_object.h"
#include "engine/core/math.h"

#include "player/interactable.h"
#include "world/applicables.h"

namespace reach::game {

class OpenDoor : public Applicables, public Interactable {
 public:
  static constexpr float kSlideSeconds = 0.5f;

  Ref<GameObject> DoorMesh;  // what slides
  Vector3 moveDir{0, 0, 0};  // the world position it slides to

  void DoAnimation() override;

  static void Reflect(TypeBuilder<OpenDoor>& t);
};

}  // namespace reach::game
