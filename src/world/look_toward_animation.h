#pragma once
// An animator state behaviour that keeps the player's view on the animated
// object's "LookAt" child while its state plays, until the state has once
// played through; a stored flag then stops it for good.

#include <string>

#include "engine/animation/animation.h"
#include "engine/core/transform.h"

namespace reach::game {

class GameManager;

class LookTowardAnimation : public StateMachineBehaviour {
 public:
  static constexpr float kDoneAt = 0.95f;  // normalized time past which the look is done

  std::string pref_Key = "none";  // stored-settings key of the look-done flag
  Ref<GameManager> manager;       // found on state entry
  Ref<Transform> player;          // found on state entry
  Ref<Transform> lookAtPoint;     // found on state entry; none without a "LookAt" child

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) override;
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state) override;

  static void Reflect(TypeBuilder<LookTowardAnimation>& t);
  // What it needs from the scene around it (content_check.h).
  static void CheckScene(const LookTowardAnimation& self, const GameObject& host,
                         ContentCheck& out);
};

}  // namespace reach::game
