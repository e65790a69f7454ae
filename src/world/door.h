#pragma once
// A door that plays its opening clip. It has the interaction methods but not
// the contract, so the view scanner never finds it; scene event lists drive
// it. It counts as open once three quarters of the clip have played.

#include <string>

#include "engine/animation/animation.h"

#include "world/applicables.h"

namespace reach::game {

class UIManager;

class Door : public Applicables {
 public:
  static constexpr float kOpenAt = 0.75f;  // normalized clip time

  bool isActionComplete = false;
  std::string msg;
  Ref<AnimationPlayer> animator;
  ClipTransition doorAnimation;  // the opening clip with its fade settings

  void ShowMessage(UIManager* manager);
  void HideMessage(UIManager* manager);
  // Adds an opening listener while closed; earlier listeners stay.
  void ButtonClick(UIManager* manager);
  // Plays the clip unless it is playing already.
  void DoAnimation();

  static void Reflect(TypeBuilder<Door>& t);

 private:
  void OnDoorOpened() { isActionComplete = true; }
};

}  // namespace reach::game
