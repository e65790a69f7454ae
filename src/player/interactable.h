#pragma once
// The defaults of everything the player can act on: a completion flag, and
// no action, message or button of its own. Each kind overrides what it has.

#include "player/i_interactable.h"

namespace reach::game {

class Interactable : public I_Interactable {
 public:
  bool isActionComplete() const override { return actionComplete; }
  void SetIsActionComplete(bool value) override { actionComplete = value; }
  void DoAnimation() override {}
  void ShowMessage(UIManager*) override {}
  void HideMessage(UIManager*) override {}
  void ButtonClick(UIManager*) override {}

 protected:
  bool actionComplete = false;  // content's isActionComplete
};

}  // namespace reach::game
