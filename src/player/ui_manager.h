#pragma once
// The level's holder of the message boxes and their buttons.

#include "engine/core/component.h"
#include "engine/ui/ui_button.h"

#include "player/interactable_ui.h"

namespace reach::game {

class UIManager : public Component {
 public:
  Ref<InteractableUI> messageBox;         // the box every interactable uses
  Ref<InteractableUI> MessageApplicable;  // content only
  Ref<Button> btnGet;                     // the scanner wires its Get action here
  Ref<Button> btnUnlocked;                // content only

  static void Reflect(TypeBuilder<UIManager>& t);
};

}  // namespace reach::game
