#pragma once
// Sits on a hand's tip: a fired tip that passes into a handle whose name
// carries this grapper's handle word pins its hand there, completes the
// handle's task and, for the blue hand, acts on the handle's interactable and
// lets go once the action is over. Pinned hands follow their handles every
// frame; the key R lets both go.

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

#include "player/player_shoot_controller.h"

namespace reach::game {

class I_Interactable;

class HandGrapper : public Component {
 public:
  static inline const std::string kLeftHandle = "LeftHandle";
  static inline const std::string kRightHandle = "RightHandle";

  std::string stickedHandle;  // "LeftHandle" on the blue tip, "RightHandle" on the red
  Ref<PlayerShootController> controller;

  // Lets both hands go: each slides back (a hand at rest slides out to its
  // full length at once and back).
  void ReleaseManual();

  void OnTriggerEnter(Collider& other) override;
  void LateUpdate() override;

  static void Reflect(TypeBuilder<HandGrapper>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const HandGrapper& self, const GameObject& host, ContentCheck& out);

 private:
  // Waits for the interactable's action, holds the hand at least a further
  // 2 s when the action was quick, then lets the hand go.
  Routine ReleaseWhenDone(Ref<I_Interactable> interactable, Ref<PlayerShootController> owner,
                          Shooter PlayerShootController::*hand);
};

}  // namespace reach::game
